#include "engine/core/Math.h"

namespace engine {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  float half = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

namespace {
// AngleAxis about a unit axis: normalising an axis that is already unit changes nothing but costs a square root and
// three divisions, and Euler (every turn of every object) runs three of these.
Quat AboutUnitAxis(float degrees, Vec3 n) {
  // Turns of a top-down game are mostly yaw alone: no sine for the axes left at +0 (exactly what it would give).
  if (degrees == 0.f && !std::signbit(degrees)) return {n.x * 0.f, n.y * 0.f, n.z * 0.f, 1.f};
  const float half = degrees * kDeg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}
}  // namespace

Quat Quat::Euler(Vec3 d) {
  // yaw * pitch * roll: roll (z) first, then pitch (x), then yaw (y).
  return AboutUnitAxis(d.y, Vec3::Up()) * AboutUnitAxis(d.x, Vec3::Right()) * AboutUnitAxis(d.z, Vec3::Forward());
}

Quat Quat::Normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  if (l < 1e-12f) return Identity();
  return {x / l, y / l, z / l, w / l};
}

Vec3 Quat::operator*(Vec3 v) const {
  Vec3 u{x, y, z};
  Vec3 t = Vec3::Cross(u, v) * 2.f;
  return v + t * w + Vec3::Cross(u, t);
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  if (f.SqrLength() < 1e-12f) return Identity();
  Vec3 r = Vec3::Cross(up, f);
  if (r.SqrLength() < 1e-12f) {
    // Looking straight along the up hint: any right axis will do.
    r = Vec3::Cross(Vec3::Forward(), f);
    if (r.SqrLength() < 1e-12f) r = Vec3::Right();
  }
  r = r.Normalized();
  Vec3 u = Vec3::Cross(f, r);
  // Rotation matrix columns r, u, f to quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.f) * 2.f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
  t = math::Clamp01(t);
  float d = Dot(a, b);
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  if (d > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quat::Angle(Quat a, Quat b) {
  float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.f);
  return 2.f * std::acos(d) * kRad2Deg;
}

Vec3 Quat::EulerAngles() const {
  // Inverse of yaw * pitch * roll.
  Quat q = Normalized();
  float sinPitch = 2.f * (q.w * q.x - q.y * q.z);
  float pitch, yaw, roll;
  if (std::fabs(sinPitch) >= 0.99999f) {
    pitch = std::copysign(kPi / 2.f, sinPitch);
    yaw = std::atan2(-2.f * (q.x * q.z - q.w * q.y), 1.f - 2.f * (q.y * q.y + q.z * q.z));
    roll = 0.f;
  } else {
    pitch = std::asin(sinPitch);
    yaw = std::atan2(2.f * (q.x * q.z + q.w * q.y), 1.f - 2.f * (q.x * q.x + q.y * q.y));
    roll = std::atan2(2.f * (q.x * q.y + q.w * q.z), 1.f - 2.f * (q.x * q.x + q.z * q.z));
  }
  auto wrap = [](float rad) {
    float d = std::fmod(rad * kRad2Deg, 360.f);
    if (d < 0) d += 360.f;
    if (d >= 359.9995f) d = 0.f;
    return d;
  };
  return {wrap(pitch), wrap(yaw), wrap(roll)};
}

}  // namespace engine
