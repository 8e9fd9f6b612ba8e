#pragma once

#include "engine/core/Math.h"

namespace engine {

// Four floats for shader vectors (a material's "_Origin", clip-space points).
struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vec4() = default;
  constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vec4(Vec3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
  constexpr Vec3 Xyz() const { return {x, y, z}; }
  constexpr bool operator==(const Vec4&) const = default;
};

}  // namespace engine
