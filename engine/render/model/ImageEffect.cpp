/*
 * Gives an effect its own material on demand and lists the effects that run on a camera object,
 * sorted by Order.
 */
#include "engine/render/model/ImageEffect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/detail/StableSort.h"

namespace engine {

const Material* ImageEffect::OnRenderImage(const Camera&, Vec2) { return &GetMaterial(); }

Material& ImageEffect::GetMaterial() {
  // Being a copy, it can be changed without touching the shared material; SetSharedMaterial drops
  // it, and the next call copies afresh.
  if (!_instance)
    _instance = _shared ? std::make_unique<Material>(*_shared) : std::make_unique<Material>(_defaultShader);
  return *_instance;
}

std::vector<ImageEffect*> ImageEffect::Collect(const GameObject& cameraObject) {
  std::vector<ImageEffect*> out;
  Collect(cameraObject, out);
  return out;
}

void ImageEffect::Collect(const GameObject& cameraObject, std::vector<ImageEffect*>& out) {
  out.clear();
  if (!cameraObject.ActiveInHierarchy()) return;
  cameraObject.ForEachComponent<ImageEffect>([&](ImageEffect* e) {
    if (e->Enabled()) out.push_back(e);
  });
  // Stability is what keeps equal Orders in component order.
  detail::StableSortSmall(out.begin(), out.end(),
                          [](const ImageEffect* a, const ImageEffect* b) { return a->Order < b->Order; });
}

}  // namespace engine
