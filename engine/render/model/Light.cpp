/*
 * Takes the light's direction from its transform and finds the main light, the first in the
 * engine's enabled list.
 */
#include "engine/render/model/Light.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Vec3 Light::Direction() const { return GetTransform().Forward(); }

Light* Light::Main() {
  if (!Engine::HasCurrent()) return nullptr;
  auto lights = Engine::Current().Enabled<Light>();
  return lights.empty() ? nullptr : *lights.begin();
}

}  // namespace engine
