/*
 * Looks up a scene's root by exact name, giving null without a match.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

GameObject* Scene::FindRoot(const std::string& name) const {
  for (GameObject* r : _roots) {
    if (r->Name() == name) return r;
  }
  return nullptr;
}

}  // namespace engine
