/*
 * Signs the obstacle up with the engine's NavMeshWorld while it is enabled, and measures the
 * world-space box the world carves.
 */
#include "engine/nav/NavMeshObstacle.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshWorld.h"

namespace engine {

NavMeshObstacle::~NavMeshObstacle() {
  if (_world) _world->RemoveObstacle(*this);
}

void NavMeshObstacle::OnEnable() {
  if (auto* world = GetGameObject().GetEngine().GetSystem<NavMeshWorld>()) world->AddObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
  if (_world) _world->RemoveObstacle(*this);
}

NavMeshObstacle::Pose NavMeshObstacle::WorldPose() const {
  const Transform& t = GetTransform();
  Vec3 s = t.LossyScale();
  Pose p;
  p.center = t.TransformPoint(Center);
  // Absolute values, so a mirrored (negative) scale gives the same box.
  p.half = {std::fabs(Size.x * s.x) * 0.5f, std::fabs(Size.y * s.y) * 0.5f, std::fabs(Size.z * s.z) * 0.5f};
  // Carving holes turn about the up axis only.
  Vec3 f = t.Rotation() * Vec3::Forward();
  // Heading 0 when forward points straight up or down and has no direction across the ground.
  p.yaw = (f.x * f.x + f.z * f.z) > 1e-8f ? std::atan2(f.x, f.z) : 0.f;
  return p;
}

}  // namespace engine
