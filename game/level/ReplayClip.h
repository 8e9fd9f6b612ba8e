#pragma once

#include <vector>

#include "game/level/ReplaySnapshot.h"

namespace tolvek {

// What the replay panel shows: the recorded frames up to a moment, oldest first, the map's walls and the monster
// the moment was about. A copy, so the panel never depends on the map or its recorder staying.
struct ReplayClip {
  enum class Reason { Spotted, Died };

  // A wall's footprint on the ground, world x and z.
  struct Wall {
    float MinX = 0.f, MinZ = 0.f, MaxX = 0.f, MaxZ = 0.f;
  };

  Reason Why = Reason::Spotted;
  std::vector<ReplaySnapshot> Frames;
  std::vector<Wall> Walls;
  // Slot of the monster that saw the assassin (or last struck at it); -1 when none is known.
  int Focus = -1;

  bool Empty() const { return Frames.empty(); }
  // Game seconds from the first frame to the last.
  double Duration() const { return Frames.empty() ? 0.0 : Frames.back().Time - Frames.front().Time; }
};

}  // namespace tolvek
