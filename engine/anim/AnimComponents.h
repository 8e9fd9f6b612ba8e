#pragma once

#include <memory>
#include <string>

namespace engine {

class AnimatorController;
class AnimationClip;
class AssetStore;

// Registers Animator with its content fields: "Controller" (the key of an "animator" asset), "Speed",
// "UnscaledTime".
void RegisterAnimComponents();

// Teaches the store the manifest kinds "animator" (a controller; payload std::shared_ptr<const AnimatorController>)
// and "animclip" (a clip shared by controllers; payload std::shared_ptr<const AnimationClip>).
void RegisterAnimAssetKinds(AssetStore& store);

// The controller of asset `key` from the current engine's store, loaded on the spot; null with `error` set when
// the key is unknown, the file broken or the asset not a controller.
std::shared_ptr<const AnimatorController> LoadAnimatorController(const std::string& key, std::string& error);

}  // namespace engine
