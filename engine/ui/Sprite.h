#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

// A picture cut from a texture. Sprites are shared and immutable once loaded; widgets hold them by SpritePtr so a
// sprite stays valid while anything still shows it.
struct Sprite {
  std::string Name;
  std::string Texture;     // asset key of the texture (atlas) the sprite is cut from
  Rect PixelRect;          // in texture pixels, origin at the texture's top-left corner, y downwards
  Rect Uv{0, 0, 1, 1};     // PixelRect over the texture size, same orientation (v grows downwards)
  Vec2 Pivot{0.5f, 0.5f};  // in 0..1 of the sprite's size
  Vec2 NativeSize;         // size an image takes with SetNativeSize, in canvas units
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine::ui
