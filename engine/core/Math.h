/*
 * Value types for vectors, rotations and colours, plus scalar helpers. Angles are degrees at the
 * interface and become radians only around the trigonometric calls. The axes are +x right, +y up
 * and +z forward, and a heading turns from +z towards +x; the vector and quaternion code relies on
 * the same convention. Equality compares components exactly, so computed values are better
 * compared through a tolerance.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.f;
constexpr float kRad2Deg = 180.f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrLength() const { return x * x + y * y; }
  Vec2 Normalized() const {
    float l = Length();
    // Lengths up to 1e-6 give the zero vector, which avoids dividing by zero; the result is
    // therefore not always of unit length.
    return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
  }
  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(Vec3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  Vec3 Normalized() const {
    float l = Length();
    // Same cut-off as in Vec2. Quat::LookRotation relies on the zero result to recognise a forward
    // vector without a direction.
    return l > 1e-6f ? Vec3{x / l, y / l, z / l} : Vec3{};
  }
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
  static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of the operands sets the sign: Cross(Up, Forward) is Right, and swapping them gives
  // -Right.
  static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  // t is not clamped, so values outside 0 to 1 extrapolate along the line.
  static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  // Unclamped angle between two directions, in degrees.
  static float Angle(Vec3 a, Vec3 b) {
    // One square root serves both lengths: for (3, 0, 0) and (0, 4, 0) it is sqrt(9 * 16) = 12,
    // the dot product is 0 and the angle comes out as 90.
    float d = std::sqrt(a.SqrLength() * b.SqrLength());
    if (d < 1e-12f) return 0.f;
    // Rounding can push the ratio slightly past 1 for parallel vectors, where acos would return
    // NaN.
    return std::acos(std::clamp(Dot(a, b) / d, -1.f, 1.f)) * kRad2Deg;
  }
  // The horizontal direction of a yaw heading in degrees: (sin h, 0, cos h).
  static Vec3 FromHeading(float degrees) {
    float r = degrees * kDeg2Rad;
    return {std::sin(r), 0.f, std::cos(r)};
  }
  // Yaw heading in degrees of a horizontal direction, in (-180, 180].
  static float Heading(Vec3 dir) { return std::atan2(dir.x, dir.z) * kRad2Deg; }
};

inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

// A rotation as a quaternion, with the vector part in x, y, z and the scalar part in w. Rotating
// code expects unit length. q and -q describe the same rotation yet compare unequal with ==.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quat Identity() { return {}; }
  static Quat AngleAxis(float degrees, Vec3 axis);
  // Rotation applied in the order z, then x, then y (roll, pitch, yaw), angles in degrees; yaw turns about +y so that
  // a heading h faces (sin h, 0, cos h).
  static Quat Euler(Vec3 degrees);
  static Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
  // A rotation whose forward (+z) points along `forward`, with `up` as the up hint.
  static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
  static Quat Slerp(Quat a, Quat b, float t);
  // For unit quaternions this is the cosine of half the angle between them, up to sign. Slerp
  // negates one side when it is negative, to take the shorter way round, and Angle uses its
  // absolute value.
  static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees between two rotations.
  static float Angle(Quat a, Quat b);
  // Euler angles in degrees, each in [0, 360), matching Euler().
  Vec3 EulerAngles() const;
  // This is the conjugate, which equals the inverse only at unit length; normalise first if the
  // quaternion may have drifted.
  Quat Inverse() const { return {-x, -y, -z, w}; }
  Quat Normalized() const;
  // Combines two rotations so that the right operand acts first: (a * b) * v equals a * (b * v).
  // Swapping the operands generally gives another rotation, and Euler depends on this order.
  Quat operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vec3 operator*(Vec3 v) const;
  constexpr bool operator==(const Quat&) const = default;
};

struct Color {
  // The default is opaque white, and the three-value constructor also leaves alpha at 1.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  // Alpha is blended like the other channels, and t is not clamped.
  static constexpr Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
};

namespace math {
inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// The tolerance is absolute: near 1000 neighbouring floats lie about 6e-5 apart, so the default
// eps accepts only equal values there.
inline bool Approx(float a, float b, float eps = 1e-5f) { return std::fabs(a - b) <= eps; }
// Move `current` towards `target` by at most `maxDelta`.
inline float MoveTowards(float current, float target, float maxDelta) {
  // Returning the target itself prevents overshooting and rounding residue: from 2 towards 10 in
  // steps of 3 the values are 5, 8, 10.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
// Difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float from, float to) {
  // fmod keeps the sign of its first operand, leaving d between -360 and 360, so one correction by
  // a full turn is enough. From 350 to 10, d is -340 and becomes 20.
  float d = std::fmod(to - from, 360.f);
  if (d > 180.f) d -= 360.f;
  // The equality folds -180 onto 180, so a half turn has the same result in both directions.
  if (d <= -180.f) d += 360.f;
  return d;
}
}  // namespace math

}  // namespace engine
