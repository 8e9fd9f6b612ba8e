#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {
class Engine;
}

namespace tolvek {

// The game's named layers and tags. Content files name layers by these names, so every engine that loads game
// content (the app, check-content, tests) applies them first.
class GameLayers {
 public:
  static constexpr int Default = 0;
  static constexpr int TransparentFX = 1;
  static constexpr int IgnoreRaycast = 2;
  static constexpr int UI = 5;
  static constexpr int Ground = 8;       // floors: walkable, never block sight
  static constexpr int Obstacle = 9;     // walls and moving walls: block sight, clip the vision cones
  static constexpr int Player = 10;      // the assassin: what vision and hearing cones look for
  static constexpr int Monster = 11;     // what the player's attacks and dash-kills look for
  static constexpr int Trigger = 12;     // portals, pads, shrines, pickups, chests
  static constexpr int Decoration = 13;  // style dressing: drawn, never collided with

  static constexpr std::array<std::string_view, 4> Tags = {"Untagged", "Player", "MainCamera", "EditorOnly"};
  static constexpr std::string_view TAG_PLAYER = "Player";

  // Names the layers above on `engine` (the others stay unnamed).
  static void Apply(engine::Engine& engine);
  static bool IsKnownTag(std::string_view tag);
  static constexpr uint32_t Mask(int layer) { return 1u << layer; }
};

}  // namespace tolvek
