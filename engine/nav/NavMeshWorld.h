#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Object.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class Engine;
class NavMeshSurface;
class NavMeshObstacle;
namespace detail {
class NavMeshData;
}

// The navigation service of an engine: knows the baked surfaces and the carving obstacles, and answers the NavMesh
// queries and the agents from the active surface (the one baked last that is still enabled; a map has one).
// It bakes the surfaces of a scene as soon as the scene has loaded, and at FrameStage::Physics it carves and
// uncarves the obstacles that moved and rebuilds the touched tiles, so agents see the new mesh in their Update.
class NavMeshWorld : public EngineSystem {
 public:
  // How far (across, and up or down) a point may lie off the mesh and still be taken as standing on it: agents'
  // positions, destinations and the ends of a path query. A joystick target a little inside a wall thus lands on
  // the walkable edge in front of it.
  static constexpr float kPointReach = 2.f;

  explicit NavMeshWorld(Engine& engine);
  ~NavMeshWorld() override;
  NavMeshWorld(const NavMeshWorld&) = delete;
  NavMeshWorld& operator=(const NavMeshWorld&) = delete;

  void OnStage(FrameStage stage) override;
  // Carves for obstacles that moved, stopped or changed, and rebuilds what that touched (`dt`: seconds since the
  // last call, for the stationary timers).
  void UpdateCarving(float dt);

  NavMeshSurface* ActiveSurface() const;
  detail::NavMeshData* ActiveData() const;
  // Changes whenever the active mesh is replaced (a bake, a surface coming or going); references into the old one
  // are void then.
  uint64_t MeshEpoch() const { return _epoch; }

  bool SamplePosition(Vec3 point, float maxDistance, NavMeshHit* hit) const;
  bool CalculatePath(Vec3 from, Vec3 to, NavMeshPath* path) const;

  // Called by the components as they are enabled, baked and disabled.
  void AddSurface(NavMeshSurface& surface);
  void RemoveSurface(NavMeshSurface& surface);
  void AddObstacle(NavMeshObstacle& obstacle);
  void RemoveObstacle(NavMeshObstacle& obstacle);

 private:
  void Uncarve(NavMeshObstacle& obstacle);

  Engine& _engine;
  // Registered by the components themselves; handles, so one freed without unregistering is skipped, not followed.
  std::vector<Weak<NavMeshSurface>> _surfaces;  // in the order they were baked
  std::vector<Weak<NavMeshObstacle>> _obstacles;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  uint64_t _epoch = 1;
};

}  // namespace engine
