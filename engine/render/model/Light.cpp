#include "engine/render/model/Light.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Vec3 Light::Direction() const { return GetTransform().Forward(); }

Light* Light::Main() {
  if (!Engine::HasCurrent()) return nullptr;
  return Engine::Current().FindObjectOfType<Light>();
}

}  // namespace engine
