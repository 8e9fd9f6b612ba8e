#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

namespace engine {

class Engine;
class ObstacleRayGrid;

// The engine's obstacle-ray grids, one per layer mask asked for, living as long as the engine's physics world.
class ObstacleRayQueries : public EngineSystem {
 public:
  ObstacleRayQueries();
  ~ObstacleRayQueries() override;
  // Ray cast of Engine::Current() against solid colliders on `layerMask` through its grid (made on first use).
  // Without a physics world it finds nothing, as Physics::Raycast.
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit* hit = nullptr);
  // The version of the grid for `layerMask` of Engine::Current() (ObstacleRayGrid::Version), 0 without a world:
  // what a cache of ray answers compares to know the colliders stood still.
  static uint64_t Version(uint32_t layerMask);
  // The grid for `layerMask` of `engine`, or null without a physics world.
  static ObstacleRayGrid* Grid(Engine& engine, uint32_t layerMask);

 private:
  std::map<uint32_t, std::unique_ptr<ObstacleRayGrid>> _grids;
};

}  // namespace engine
