/*
 * Writes the layer names into an engine's name table at the indices the constants define, and
 * checks tags against the fixed tag list by exact, case-sensitive match.
 */
#include "game/level/GameLayers.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace tolvek {

void GameLayers::Apply(engine::Engine& engine) {
  auto& names = engine.LayerNames();
  names[Default] = "Default";
  names[TransparentFX] = "TransparentFX";
  names[IgnoreRaycast] = "Ignore Raycast";
  names[UI] = "UI";
  names[Ground] = "Ground";
  names[Obstacle] = "Obstacle";
  names[Player] = "Player";
  names[Monster] = "Monster";
  names[Trigger] = "Trigger";
  names[Decoration] = "Decoration";
}

bool GameLayers::IsKnownTag(std::string_view tag) { return std::find(Tags.begin(), Tags.end(), tag) != Tags.end(); }

}  // namespace tolvek
