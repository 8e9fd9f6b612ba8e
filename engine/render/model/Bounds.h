/*
 * Holds a box as centre and half size, and goes through its corners whenever it grows or tests a
 * point.
 */
#pragma once

#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned box by centre and half size.
struct Bounds {
  Vec3 Center;
  Vec3 Extents;

  Vec3 Min() const { return Center - Extents; }
  Vec3 Max() const { return Center + Extents; }
  Vec3 Size() const { return Extents * 2.f; }

  // Needs min <= max on each axis, as nothing is reordered: 2 and 6 give centre 4 and extent 2.
  static Bounds FromMinMax(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
  // Grows the box to hold `p`.
  void Encapsulate(Vec3 p) {
    Vec3 lo = Min(), hi = Max();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    *this = FromMinMax(lo, hi);
  }
  bool Contains(Vec3 p) const {
    Vec3 lo = Min(), hi = Max();
    // Points on a face count as inside.
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  constexpr bool operator==(const Bounds&) const = default;
};

}  // namespace engine
