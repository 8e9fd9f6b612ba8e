/*
 * Ties colliders to the physics world while they are enabled and turns their local sizes into
 * world half extents. Each shape overrides WorldHalfExtents; WorldBounds and ContainsPoint feed
 * the result through PoseOf on every call. Neither needs the collider to be registered.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/detail/ShapeMath.h"

namespace engine {

// Covers destruction while still registered, which would leave the world a dangling pointer.
Collider::~Collider() {
  if (_world) _world->Remove(*this);
}

void Collider::OnEnable() {
  if (auto* world = GetGameObject().GetEngine().GetSystem<PhysicsWorld>()) world->Add(*this);
}

void Collider::OnDisable() {
  if (_world) _world->Remove(*this);
}

Bounds Collider::WorldBounds() const { return detail::BoundsOf(detail::PoseOf(*this, WorldHalfExtents())); }

bool Collider::ContainsPoint(Vec3 world) const {
  return detail::Contains(detail::PoseOf(*this, WorldHalfExtents()), world);
}

namespace {
// Mirrored objects have negative scale; the sign must not reach the extents.
Vec3 AbsScale(const Transform& t) {
  Vec3 s = t.LossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}
}  // namespace

Vec3 BoxCollider::WorldHalfExtents() const { return Vec3::Scale(Size * 0.5f, AbsScale(GetTransform())); }

Vec3 SphereCollider::WorldHalfExtents() const {
  Vec3 s = AbsScale(GetTransform());
  // The largest axis wins, so uneven scale still gives a sphere: radius 0.5 at scale (1, 3, 2)
  // becomes 1.5.
  float r = std::fabs(Radius) * std::max({s.x, s.y, s.z});
  return {r, r, r};
}

Vec3 CapsuleCollider::WorldHalfExtents() const {
  Vec3 s = AbsScale(GetTransform());
  std::array<float, 3> axes = {s.x, s.y, s.z};
  int along = static_cast<int>(Direction);
  float across = 0.f;
  for (int i = 0; i < 3; ++i) {
    if (i != along) across = std::max(across, axes[static_cast<size_t>(i)]);
  }
  float r = std::fabs(Radius) * across;
  // Clamping to r keeps the caps whole. Radius 0.5, height 2 along Y at scale (1, 3, 2) gives r =
  // 1, half = 3.
  float half = std::max(std::fabs(Height) * 0.5f * axes[static_cast<size_t>(along)], r);
  // The along-axis component carries the half height; the other two carry the radius.
  Vec3 out{r, r, r};
  (along == 0 ? out.x : along == 1 ? out.y : out.z) = half;
  return out;
}

}  // namespace engine
