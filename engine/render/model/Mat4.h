#pragma once

#include <array>

#include "engine/core/Math.h"
#include "engine/render/model/Vec4.h"

namespace engine {

// A 4×4 matrix in column-major order (m[column * 4 + row]), the layout GL uniforms take as they are.
struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& At(int row, int column) { return m[static_cast<size_t>(column * 4 + row)]; }
  float At(int row, int column) const { return m[static_cast<size_t>(column * 4 + row)]; }
  const float* Data() const { return m.data(); }

  static Mat4 Identity() { return {}; }
  static Mat4 Translate(Vec3 t);
  static Mat4 Scale(Vec3 s);
  static Mat4 Rotate(Quat q);
  // Translation × rotation × scale: the local-to-parent matrix of a transform.
  static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
  // GL-style projection: view space looks down −z, depth maps to −1 (near) … 1 (far). `fovY` in degrees.
  static Mat4 Perspective(float fovY, float aspect, float zNear, float zFar);
  static Mat4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);

  Mat4 operator*(const Mat4& o) const;
  Vec4 operator*(Vec4 v) const;
  // A point with the projective divide (for projections); MultiplyPoint3x4 for affine matrices.
  Vec3 MultiplyPoint(Vec3 p) const;
  Vec3 MultiplyPoint3x4(Vec3 p) const;
  Vec3 MultiplyVector(Vec3 v) const;
  // General inverse; the identity when the matrix is singular.
  Mat4 Inverse() const;
  Mat4 Transposed() const;
};

}  // namespace engine
