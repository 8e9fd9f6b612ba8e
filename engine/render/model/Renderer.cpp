/*
 * Pairs a shared material with a private copy made on demand; setting a shared material discards
 * the copy and its edits.
 */
#include "engine/render/model/Renderer.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<const Material> material) {
  _shared = std::move(material);
  _instance.reset();
}

Material& Renderer::GetMaterial() {
  if (!_instance) {
    _instance = _shared ? std::make_unique<Material>(*_shared) : std::make_unique<Material>();
    if (!_instance->Name.empty()) _instance->Name += " (Instance)";
  }
  return *_instance;
}

}  // namespace engine
