/*
 * Builds, combines and inverts 4x4 transforms. Vectors are columns on the right, so translation
 * sits in column 3 and in A * B the transform B acts first. Most builders fill in only some
 * entries and rely on a default Mat4 being the identity. The projections follow GL conventions:
 * the camera looks along -z and the near and far planes map to -1 and 1.
 */
#include "engine/render/model/Mat4.h"

#include <cmath>

namespace engine {

Mat4 Mat4::Translate(Vec3 t) {
  Mat4 r;
  r.At(0, 3) = t.x;
  r.At(1, 3) = t.y;
  r.At(2, 3) = t.z;
  return r;
}

Mat4 Mat4::Scale(Vec3 s) {
  Mat4 r;
  r.At(0, 0) = s.x;
  r.At(1, 1) = s.y;
  r.At(2, 2) = s.z;
  return r;
}

Mat4 Mat4::Rotate(Quat q) {
  // The columns of a rotation matrix are the images of the three axes.
  Vec3 x = q * Vec3{1, 0, 0}, y = q * Vec3{0, 1, 0}, z = q * Vec3{0, 0, 1};
  Mat4 r;
  r.At(0, 0) = x.x, r.At(1, 0) = x.y, r.At(2, 0) = x.z;
  r.At(0, 1) = y.x, r.At(1, 1) = y.y, r.At(2, 1) = y.z;
  r.At(0, 2) = z.x, r.At(1, 2) = z.y, r.At(2, 2) = z.z;
  return r;
}

// Written out rather than as Translate × Rotate × Scale: the same values (the skipped terms are all zero), without
// two full matrix products for every transform of every frame.
Mat4 Mat4::TRS(Vec3 t, Quat r, Vec3 s) {
  const Vec3 x = r * Vec3{1, 0, 0}, y = r * Vec3{0, 1, 0}, z = r * Vec3{0, 0, 1};
  Mat4 m;
  // Scale multiplies whole columns and so acts before the rotation: with x scaled by 2 and a turn
  // taking +x to +y, the first column is (0, 2, 0).
  m.At(0, 0) = x.x * s.x, m.At(1, 0) = x.y * s.x, m.At(2, 0) = x.z * s.x;
  m.At(0, 1) = y.x * s.y, m.At(1, 1) = y.y * s.y, m.At(2, 1) = y.z * s.y;
  m.At(0, 2) = z.x * s.z, m.At(1, 2) = z.y * s.z, m.At(2, 2) = z.z * s.z;
  m.At(0, 3) = t.x, m.At(1, 3) = t.y, m.At(2, 3) = t.z;
  return m;
}

Mat4 Mat4::Perspective(float fovY, float aspect, float zNear, float zFar) {
  // The cotangent of half the vertical angle: 60 degrees gives about 1.732, so the top edge of the
  // view lands on y = 1 after the divide.
  float f = 1.f / std::tan(fovY * kDeg2Rad * 0.5f);
  Mat4 r;
  // The identity's 1 at (3, 3) must go, or w would be 1 - z instead of -z.
  r.m.fill(0.f);
  r.At(0, 0) = f / aspect;
  r.At(1, 1) = f;
  // With near 1 and far 3 these two entries are -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3
  // gives 3 / 3 = 1. The planes must differ.
  r.At(2, 2) = (zFar + zNear) / (zNear - zFar);
  r.At(2, 3) = 2.f * zFar * zNear / (zNear - zFar);
  // Makes w the distance in front of the camera, which the later divide turns into perspective.
  r.At(3, 2) = -1.f;
  return r;
}

Mat4 Mat4::Orthographic(float left, float right, float bottom, float top, float zNear, float zFar) {
  Mat4 r;
  // Opposite planes must differ. From 0 to 1080, x = 270 becomes 0.5 - 1 = -0.5; w stays 1, so
  // size does not change with distance.
  r.At(0, 0) = 2.f / (right - left);
  r.At(1, 1) = 2.f / (top - bottom);
  r.At(2, 2) = -2.f / (zFar - zNear);
  r.At(0, 3) = -(right + left) / (right - left);
  r.At(1, 3) = -(top + bottom) / (top - bottom);
  r.At(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      // Summed into a separate result, so a matrix can be multiplied by itself.
      float s = 0.f;
      for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, col);
      r.At(row, col) = s;
    }
  }
  return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
  float in[4] = {v.x, v.y, v.z, v.w};
  float out[4];
  for (int row = 0; row < 4; ++row) {
    out[row] = At(row, 0) * in[0] + At(row, 1) * in[1] + At(row, 2) * in[2] + At(row, 3) * in[3];
  }
  return {out[0], out[1], out[2], out[3]};
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  Vec4 r = *this * Vec4(p, 1.f);
  // A point with w near 0 has no finite image, so it comes back undivided.
  if (std::fabs(r.w) < 1e-12f) return r.Xyz();
  return r.Xyz() / r.w;
}

// Skips the divide by w, which is enough for affine matrices, where w stays 1; a projection needs
// MultiplyPoint.
Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const { return (*this * Vec4(p, 1.f)).Xyz(); }

// With w = 0 the translation column drops out, as suits directions and offsets.
Vec3 Mat4::MultiplyVector(Vec3 v) const { return (*this * Vec4(v, 0.f)).Xyz(); }

Mat4 Mat4::Transposed() const {
  Mat4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) r.At(row, col) = At(col, row);
  }
  return r;
}

Mat4 Mat4::Inverse() const {
  // Cofactor expansion; small enough that clarity beats a decomposition.
  const auto& a = m;
  // Collects the cofactors already transposed, so dividing by the determinant is all that remains.
  // The formula holds for row or column storage alike, since transposing a matrix transposes its
  // inverse.
  std::array<float, 16> inv{};
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] -
           a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] +
           a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] -
           a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] +
            a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
            a[8] * a[2] * a[5];
  // Expands along the first four stored elements, reusing their cofactors. For a uniform scale of
  // 2 it is 8, and inv[0] = 2 * 2 * 1 = 4 gives 0.5.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // A matrix that cannot be inverted, such as one with a zero scale, yields the identity, and the
  // caller gets no other sign of it. The limit is absolute: a uniform scale of 1e-7 has a
  // determinant near 1e-21 and falls under it.
  if (std::fabs(det) < 1e-20f) return Identity();
  Mat4 r;
  for (size_t i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

}  // namespace engine
