#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/detail/ShapeMath.h"

namespace engine {

class PhysicsWorld;

// Ray casts against the solid colliders of one layer mask, answered through a uniform grid over their footprints on
// the ground plane (x, z). Cones cast a few hundred short rays per monster and frame against the same few walls;
// walking only the cells a ray crosses skips the rest. Each candidate is cut with the same exact shape test as
// PhysicsWorld::Raycast, so hit, distance, normal and collider agree with it for every shape (the grid only culls:
// it bins a collider by its world box, which covers boxes, capsules and spheres at any rotation).
//
// Refresh() brings the grid in line with the world: a collider that joined, left, changed layer or moved (a moving
// wall) is binned again. Raycast refreshes by itself once per engine frame.
class ObstacleRayGrid {
 public:
  ObstacleRayGrid(PhysicsWorld& world, uint32_t layerMask);

  // As PhysicsWorld::Raycast with triggers ignored, against this grid's mask.
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit = nullptr);
  void Refresh();
  // A number that moves whenever an answer could have changed: a collider joined, left or moved. Refreshes once per
  // engine frame, as Raycast does.
  uint64_t Version();

  uint32_t LayerMask() const { return _mask; }
  int ColliderCount() const { return static_cast<int>(_entries.size()); }
  // Full rebuilds and single re-binnings since creation, for tests and benchmarks.
  int Rebuilds() const { return _rebuilds; }
  int Rebins() const { return _rebins; }

 private:
  struct Entry {
    Weak<Collider> collider;
    detail::ShapePose pose;
    Bounds bounds;          // of the pose: a ray that misses it misses the shape
    bool plainBox = false;  // an unturned box: its bounds are the box, and the box test is the whole test
    int cx0 = 0, cz0 = 0, cx1 = -1, cz1 = -1;  // cells covered, inclusive
    uint32_t stamp = 0;
  };

  void Rebuild(const std::vector<Collider*>& colliders);
  void Bin(int index);
  void Unbin(int index);
  void CellRange(const detail::ShapePose& pose, int& x0, int& z0, int& x1, int& z1) const;
  std::vector<int>& Cell(int x, int z) { return _cells[static_cast<size_t>(z * _nx + x)]; }

  PhysicsWorld* _world;
  uint32_t _mask;
  uint64_t _revision = ~0ull;
  int64_t _frame = -1;
  std::vector<Entry> _entries;
  std::vector<std::vector<int>> _cells;
  float _minX = 0.f, _minZ = 0.f, _maxX = 0.f, _maxZ = 0.f;
  float _cell = 1.f;
  int _nx = 0, _nz = 0;
  uint32_t _stamp = 0;
  int _rebuilds = 0, _rebins = 0;
  uint64_t _version = 0;
  void RefreshOncePerFrame();
  std::vector<Collider*> _scratch;
};

}  // namespace engine
