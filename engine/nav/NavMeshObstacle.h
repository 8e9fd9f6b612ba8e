#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A box (`Center`, `Size` in local units; turned with the object's heading) that cuts a hole in the navigation
// mesh. The hole also keeps agents `AgentRadius` off the box, and it reaches an agent's height below the box, so a
// box raised above the agents' heads opens the floor under it again.
//
// With `CarveOnlyStationary` the box carves only once it has held still (moved less than `MoveThreshold`) for
// `TimeToStationary` seconds, and stops carving as soon as it moves; otherwise it re-carves whenever it has moved
// more than `MoveThreshold`. Carving is applied by the NavMeshWorld at the start of a frame; agents whose path it
// cuts plan again.
class NavMeshObstacle : public Component {
 public:
  ~NavMeshObstacle() override;

  Vec3 Center;
  Vec3 Size = Vec3::One();
  bool Carving = true;
  bool CarveOnlyStationary = true;
  float MoveThreshold = 0.1f;
  float TimeToStationary = 0.5f;

  // Whether the mesh currently has this obstacle's hole.
  bool IsCarved() const { return _ref != 0; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavMeshWorld;
  struct Pose {
    Vec3 center;
    Vec3 half;
    float yaw = 0.f;  // radians
  };
  Pose WorldPose() const;

  class NavMeshWorld* _world = nullptr;
  uint64_t _carvedEpoch = 0;  // the mesh the hole was cut in
  uint32_t _ref = 0;
  Pose _carvedPose;
  Pose _lastPose;
  bool _hasLastPose = false;
  float _stillTime = 0.f;
};

}  // namespace engine
