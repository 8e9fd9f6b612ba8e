#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/model/Mat4.h"
#include "engine/render/model/Ray.h"

namespace engine {

// A perspective camera looking along its transform's forward (+z) with +y up. Screen points are pixels with the
// origin at the bottom left, x to the right, y up; their z is the distance in front of the camera along its
// forward (negative behind it, where x and y mean nothing).
class Camera : public Component {
 public:
  // Listed by the engine while enabled (see Engine::Enabled).
  static constexpr char kEnabledList = 0;
  const void* EnabledListKey() const override { return &kEnabledList; }
  static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

  float FieldOfView = 60.f;  // vertical, degrees
  float NearClipPlane = 0.3f;
  float FarClipPlane = 1000.f;
  Color BackgroundColor{0.19f, 0.30f, 0.47f, 1.f};
  int Depth = 0;  // cameras draw in rising depth
  // The size of the image this camera draws, in pixels; the window sets it to its drawable size. The default is the
  // game's portrait reference resolution, which is what headless runs and tests see.
  Vec2 PixelSize{1080.f, 1920.f};

  // The first active and enabled camera on an object tagged "MainCamera", or null.
  static Camera* Main();

  float Aspect() const { return PixelSize.y > 0.f ? PixelSize.x / PixelSize.y : 1.f; }
  // World to GL view space (looking down −z).
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const { return ProjectionMatrix(Aspect()); }
  Mat4 ProjectionMatrix(float aspect) const;

  Vec3 WorldToScreenPoint(Vec3 world) const { return WorldToScreenPoint(world, PixelSize); }
  Vec3 WorldToScreenPoint(Vec3 world, Vec2 screenSize) const;
  // The same in 0…1 on each axis (z still in world units).
  Vec3 WorldToViewportPoint(Vec3 world) const;
  // The ray from the near plane through a pixel, into the scene.
  Ray ScreenPointToRay(Vec2 pixel) const { return ScreenPointToRay(pixel, PixelSize); }
  Ray ScreenPointToRay(Vec2 pixel, Vec2 screenSize) const;
};

}  // namespace engine
