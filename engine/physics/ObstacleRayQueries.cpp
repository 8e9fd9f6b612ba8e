/*
 * Routes static ray and version queries to grids held by the current engine; both go through Grid,
 * which checks for a physics world before it adds the system or builds anything.
 */
#include "engine/physics/ObstacleRayQueries.h"

#include "engine/core/Engine.h"
#include "engine/physics/ObstacleRayGrid.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Defined here, where ObstacleRayGrid is a complete type, because destroying the map's unique_ptrs
// needs it.
ObstacleRayQueries::ObstacleRayQueries() = default;
ObstacleRayQueries::~ObstacleRayQueries() = default;

ObstacleRayGrid* ObstacleRayQueries::Grid(Engine& engine, uint32_t layerMask) {
  PhysicsWorld* world = engine.GetSystem<PhysicsWorld>();
  if (!world) return nullptr;
  auto* self = engine.GetSystem<ObstacleRayQueries>();
  if (!self) self = &engine.AddSystem<ObstacleRayQueries>();
  // An unseen mask inserts a null pointer, filled just below; masks match by exact value, so 1 and
  // 3 get separate grids.
  auto& grid = self->_grids[layerMask];
  if (!grid) grid = std::make_unique<ObstacleRayGrid>(*world, layerMask);
  return grid.get();
}

uint64_t ObstacleRayQueries::Version(uint32_t layerMask) {
  if (!Engine::HasCurrent()) return 0;
  ObstacleRayGrid* grid = Grid(Engine::Current(), layerMask);
  return grid ? grid->Version() : 0;
}

bool ObstacleRayQueries::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit* hit) {
  if (!Engine::HasCurrent()) return false;
  ObstacleRayGrid* grid = Grid(Engine::Current(), layerMask);
  return grid && grid->Raycast(origin, direction, maxDistance, hit);
}

}  // namespace engine
