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

// Whether a point given in the volume's own frame (rotation undone, centre at the origin) lies strictly inside.
inline bool ContainsLocal(const ShapePose& p, Vec3 l) {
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

inline bool Contains(const ShapePose& p, Vec3 world) {
  return ContainsLocal(p, p.rotation.Inverse() * (world - p.position));
}

// Whether a sphere, its centre given in the volume's own frame, reaches the volume (touching counts).
inline bool SphereTouchesLocal(const ShapePose& p, Vec3 l, float radius) {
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

inline bool SphereTouches(const ShapePose& p, Vec3 center, float radius) {
  return SphereTouchesLocal(p, p.rotation.Inverse() * (center - p.position), radius);
}

// Where a ray first enters the volume, the ray (origin `o`, unit direction `d`) given in the volume's own frame:
// distance `t` along it and the outward normal there, in that frame. A ray that starts inside does not enter.
inline bool RayEntersLocal(const ShapePose& p, Vec3 o, Vec3 d, float maxT, float& t, Vec3& normal) {
  auto sphere = [&](Vec3 c, float r, float& ts, Vec3& n) {
    Vec3 m = o - c;
    float b = Vec3::Dot(m, d);
    float cc = m.SqrLength() - r * r;
    if (cc <= 0.f) return false;  // inside
    float disc = b * b - cc;
    if (b > 0.f || disc < 0.f) return false;
    ts = -b - std::sqrt(disc);
    n = (m + d * ts) / r;
    return true;
  };
  Vec3 n;
  switch (p.kind) {
    case ColliderShape::Box: {
      float enter = -1e30f, leave = 1e30f;
      int axis = -1;
      float sign = 0.f;
      for (int i = 0; i < 3; ++i) {
        float oi = Axis(o, i), di = Axis(d, i), h = Axis(p.half, i);
        if (std::fabs(di) < 1e-12f) {
          if (oi <= -h || oi >= h) return false;
          continue;
        }
        float t0 = (-h - oi) / di, t1 = (h - oi) / di;
        float s = -1.f;
        if (t0 > t1) {
          std::swap(t0, t1);
          s = 1.f;
        }
        if (t0 > enter) {
          enter = t0;
          axis = i;
          sign = s;
        }
        leave = std::min(leave, t1);
      }
      if (axis < 0 || enter > leave || enter < 0.f) return false;  // a miss, or the origin is inside
      t = enter;
      n = {};
      (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
      break;
    }
    case ColliderShape::Sphere:
      if (!sphere({}, p.half.x, t, n)) return false;
      break;
    case ColliderShape::Capsule: {
      if (ContainsLocal(p, o)) return false;
      int a = p.axis;
      float r = Axis(p.half, (a + 1) % 3);
      float seg = std::max(Axis(p.half, a) - r, 0.f);
      float best = 1e30f;
      Vec3 bestN;
      // The round side: the ray against the infinite cylinder, kept where it falls between the caps.
      Vec3 oa = o, da = d;
      (a == 0 ? oa.x : a == 1 ? oa.y : oa.z) = 0.f;
      (a == 0 ? da.x : a == 1 ? da.y : da.z) = 0.f;
      float qa = da.SqrLength(), qb = Vec3::Dot(oa, da), qc = oa.SqrLength() - r * r;
      if (qa > 1e-12f && qc > 0.f && qb < 0.f && qb * qb - qa * qc >= 0.f) {
        float tc = (-qb - std::sqrt(qb * qb - qa * qc)) / qa;
        if (std::fabs(Axis(o + d * tc, a)) <= seg) {
          best = tc;
          bestN = (oa + da * tc) / r;
        }
      }
      for (float end : {-seg, seg}) {
        Vec3 c;
        (a == 0 ? c.x : a == 1 ? c.y : c.z) = end;
        float ts;
        Vec3 ns;
        if (sphere(c, r, ts, ns) && ts < best) {
          best = ts;
          bestN = ns;
        }
      }
      if (best >= 1e30f) return false;
      t = best;
      n = bestN;
      break;
    }
  }
  if (t > maxT) return false;
  normal = n;
  return true;
}

// As RayEntersLocal for a ray in world space (unit `dir`, from `origin`); the normal in world space.
inline bool RayEnters(const ShapePose& p, Vec3 origin, Vec3 dir, float maxT, float& t, Vec3& normal) {
  const Quat inv = p.rotation.Inverse();
  if (!RayEntersLocal(p, inv * (origin - p.position), inv * dir, maxT, t, normal)) return false;
  normal = p.rotation * normal;
  return true;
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
