#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"

namespace engine::detail {

// A collider's volume in world space: centre, rotation and half extents along its local axes (for a capsule the
// axis component is the half height including the cap).
struct ShapePose {
  ColliderShape kind = ColliderShape::Box;
  int axis = 1;  // capsule axis
  Vec3 position;
  Quat rotation;
  Vec3 half;
  bool operator==(const ShapePose&) const = default;
};

inline ShapePose PoseOf(const Collider& c, Vec3 half) {
  ShapePose p;
  p.kind = c.Shape();
  if (p.kind == ColliderShape::Capsule) p.axis = static_cast<int>(static_cast<const CapsuleCollider&>(c).Direction);
  const Transform& t = c.GetTransform();
  p.position = t.TransformPoint(c.Center);
  p.rotation = t.Rotation();
  p.half = half;
  return p;
}

inline float Axis(Vec3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

inline bool Contains(const ShapePose& p, Vec3 world) {
  Vec3 l = p.rotation.Inverse() * (world - p.position);
  switch (p.kind) {
    case ColliderShape::Box:
      return std::fabs(l.x) < p.half.x && std::fabs(l.y) < p.half.y && std::fabs(l.z) < p.half.z;
    case ColliderShape::Sphere:
      return l.SqrLength() < p.half.x * p.half.x;
    case ColliderShape::Capsule: {
      int o = (p.axis + 1) % 3;
      float r = Axis(p.half, o);
      float seg = std::max(Axis(p.half, p.axis) - r, 0.f);
      float a = std::clamp(Axis(l, p.axis), -seg, seg);
      Vec3 onAxis;
      (p.axis == 0 ? onAxis.x : p.axis == 1 ? onAxis.y : onAxis.z) = a;
      return (l - onAxis).SqrLength() < r * r;
    }
  }
  return false;
}

// Whether a sphere reaches the volume (touching counts).
inline bool SphereTouches(const ShapePose& p, Vec3 center, float radius) {
  Vec3 l = p.rotation.Inverse() * (center - p.position);
  switch (p.kind) {
    case ColliderShape::Box: {
      Vec3 c{std::clamp(l.x, -p.half.x, p.half.x), std::clamp(l.y, -p.half.y, p.half.y),
             std::clamp(l.z, -p.half.z, p.half.z)};
      return (l - c).SqrLength() <= radius * radius;
    }
    case ColliderShape::Sphere: {
      float r = p.half.x + radius;
      return l.SqrLength() <= r * r;
    }
    case ColliderShape::Capsule: {
      float r = Axis(p.half, (p.axis + 1) % 3);
      float seg = std::max(Axis(p.half, p.axis) - r, 0.f);
      Vec3 onAxis;
      (p.axis == 0 ? onAxis.x : p.axis == 1 ? onAxis.y : onAxis.z) = std::clamp(Axis(l, p.axis), -seg, seg);
      float reach = r + radius;
      return (l - onAxis).SqrLength() <= reach * reach;
    }
  }
  return false;
}

inline Bounds BoundsOf(const ShapePose& p) {
  if (p.kind == ColliderShape::Sphere) return {p.position - p.half, p.position + p.half};
  // Rotated box extents: |R| × half. A capsule's box is loose by the rounding, which bounds do not mind.
  Vec3 ex = p.rotation * Vec3{1, 0, 0}, ey = p.rotation * Vec3{0, 1, 0}, ez = p.rotation * Vec3{0, 0, 1};
  Vec3 e{std::fabs(ex.x) * p.half.x + std::fabs(ey.x) * p.half.y + std::fabs(ez.x) * p.half.z,
         std::fabs(ex.y) * p.half.x + std::fabs(ey.y) * p.half.y + std::fabs(ez.y) * p.half.z,
         std::fabs(ex.z) * p.half.x + std::fabs(ey.z) * p.half.y + std::fabs(ez.z) * p.half.z};
  return {p.position - e, p.position + e};
}

}  // namespace engine::detail
