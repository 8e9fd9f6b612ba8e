#include "engine/render/model/ImageEffect.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

const Material* ImageEffect::OnRenderImage(const Camera&, Vec2) { return &GetMaterial(); }

Material& ImageEffect::GetMaterial() {
  if (!_instance)
    _instance = _shared ? std::make_unique<Material>(*_shared) : std::make_unique<Material>(_defaultShader);
  return *_instance;
}

std::vector<ImageEffect*> ImageEffect::Collect(const GameObject& cameraObject) {
  std::vector<ImageEffect*> out;
  if (!cameraObject.ActiveInHierarchy()) return out;
  for (ImageEffect* e : cameraObject.GetComponents<ImageEffect>()) {
    if (e->Enabled()) out.push_back(e);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const ImageEffect* a, const ImageEffect* b) { return a->Order < b->Order; });
  return out;
}

}  // namespace engine
