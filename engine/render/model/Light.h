#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A directional light: it shines along its transform's forward. Style scenes set the mood of a map with one (and
// its ambient colour); the drawer lights with the first active one.
class Light : public Component {
 public:
  // Listed by the engine while enabled (see Engine::Enabled).
  static constexpr char kEnabledList = 0;
  const void* EnabledListKey() const override { return &kEnabledList; }
  Color LightColor = Color::White();
  float Intensity = 1.f;
  Color AmbientColor{0.45f, 0.45f, 0.5f, 1.f};
  bool Shadows = true;

  // World direction the light travels in.
  Vec3 Direction() const;
  // The first active and enabled light, or null.
  static Light* Main();
};

}  // namespace engine
