#pragma once

#include <string>

#include "engine/ui/Sprite.h"

namespace engine {
class AssetStore;
}

namespace engine::ui {

// Teaches the asset store the sprite kinds:
// - "sprite": a PNG file that is one whole sprite named by the asset's key (its texture is that same asset; the
//   native size is the picture's size in pixels). Payload: SpritePtr.
// - "spritelist": an atlas description (see SpriteList) whose sprites are cut from texture assets. Payload:
//   std::shared_ptr<const SpriteList>.
void RegisterSpriteAssetKinds(AssetStore& store);

// The UI sprite called `name`: a "sprite" asset of that key, else a sprite of that name in a "spritelist" asset
// carrying the "ui" label. Loads the asset on the spot; null when there is none.
SpritePtr FindUiSprite(AssetStore& store, const std::string& name);

}  // namespace engine::ui
