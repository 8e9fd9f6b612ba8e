/*
 * Builds view and projection matrices from the transform and lens fields, and uses them to take
 * world points to the screen. ScreenPointToRay goes the other way from the field of view directly,
 * without inverting a matrix.
 */
#include "engine/render/model/Camera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Camera* Camera::Main() {
  if (!Engine::HasCurrent()) return nullptr;
  // With several tagged cameras, the first in the engine's enabled list wins.
  for (Camera* c : Engine::Current().Enabled<Camera>()) {
    if (c->GetGameObject().CompareTag(MAIN_CAMERA_TAG)) return c;
  }
  return nullptr;
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // Our cameras look along +z; GL's view space looks along −z, hence the flip.
  return Mat4::Scale({1, 1, -1}) * Mat4::TRS(t.Position(), t.Rotation(), Vec3::One()).Inverse();
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  return Mat4::Perspective(FieldOfView, aspect, NearClipPlane, FarClipPlane);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, Vec2 screenSize) const {
  float aspect = screenSize.y > 0.f ? screenSize.x / screenSize.y : 1.f;
  Vec4 clip = ProjectionMatrix(aspect) * (ViewMatrix() * Vec4(world, 1.f));
  const Transform& t = GetTransform();
  float depth = Vec3::Dot(world - t.Position(), t.Forward());
  // A point in the camera's own plane has w = 0 and no projection, so the screen centre stands in
  // for it.
  if (std::fabs(clip.w) < 1e-12f) return {screenSize.x * 0.5f, screenSize.y * 0.5f, depth};
  // After the division the visible range is -1 to 1; on a width of 1080, 0.5 becomes pixel 810.
  float nx = clip.x / clip.w, ny = clip.y / clip.w;
  return {(nx * 0.5f + 0.5f) * screenSize.x, (ny * 0.5f + 0.5f) * screenSize.y, depth};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Vec3 p = WorldToScreenPoint(world, PixelSize);
  return {PixelSize.x > 0.f ? p.x / PixelSize.x : 0.f, PixelSize.y > 0.f ? p.y / PixelSize.y : 0.f, p.z};
}

Ray Camera::ScreenPointToRay(Vec2 pixel, Vec2 screenSize) const {
  float aspect = screenSize.y > 0.f ? screenSize.x / screenSize.y : 1.f;
  float nx = screenSize.x > 0.f ? pixel.x / screenSize.x * 2.f - 1.f : 0.f;
  float ny = screenSize.y > 0.f ? pixel.y / screenSize.y * 2.f - 1.f : 0.f;
  float tanHalf = std::tan(FieldOfView * kDeg2Rad * 0.5f);
  // At the top edge ny is 1, so a 60 degree view gives y = tan 30°, about 0.577, at depth 1.
  Vec3 local{nx * tanHalf * aspect, ny * tanHalf, 1.f};
  const Transform& t = GetTransform();
  Vec3 dir = (t.Rotation() * local).Normalized();
  // `local` has unit forward depth, so scaling it by the near distance lands on the near plane.
  return {t.Position() + t.Rotation() * (local * NearClipPlane), dir};
}

}  // namespace engine
