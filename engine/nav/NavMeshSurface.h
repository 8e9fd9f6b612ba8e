#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

namespace engine {

namespace detail {
class NavMeshData;
}

// Bakes a tiled navigation mesh from the static geometry under its object: every enabled, non-trigger BoxCollider
// of the subtree on `LayerMask`, except those on objects that move on their own (carrying a NavMeshAgent or a
// NavMeshObstacle, or below one). Floors are thin boxes and walls tall ones; the bake keeps the tops an agent of
// `AgentRadius` and `AgentHeight` can stand on, `AgentRadius` away from every edge and wall.
//
// The mesh is baked when its scene has loaded (through the NavMeshWorld system) or at the latest on Start; tools
// call Bake() themselves. A failed bake logs its reason, names the object, and leaves the surface without a mesh.
class NavMeshSurface : public Component {
 public:
  NavMeshSurface();
  ~NavMeshSurface() override;

  float AgentRadius = 0.5f;
  float AgentHeight = 2.f;
  float AgentClimb = 0.4f;  // highest step an agent walks up
  float AgentSlope = 45.f;  // steepest walkable slope, degrees
  // Voxel size across; 0 picks a third of the agent's radius. Smaller is finer and slower.
  float CellSize = 0.f;
  // Voxel size in height; 0 picks half the cell size.
  float CellHeight = 0.f;
  // Tile edge in cells; carving rebuilds whole tiles, so smaller tiles rebuild faster.
  int TileSize = 48;
  uint32_t LayerMask = LayerMask::kAll;

  // Bakes now from the subtree as it stands; false (with LastError) when nothing walkable came out.
  bool Bake();
  bool IsBaked() const;
  const std::string& LastError() const { return _lastError; }
  // Number of walkable polygons of the baked mesh (0 before a bake); mostly for tools and tests.
  int PolygonCount() const;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  detail::NavMeshData* Data() const { return _data.get(); }

 private:
  std::unique_ptr<detail::NavMeshData> _data;
  std::string _lastError;
  bool _bakeTried = false;  // a failed bake at load is not repeated (and logged again) on Start
};

}  // namespace engine
