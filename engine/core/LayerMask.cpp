/*
 * Translates between layer names and numbers through the current engine's name table. Numbers
 * outside 0 to 31 read as an empty name and are ignored when written.
 */
#include "engine/core/LayerMask.h"

#include "engine/core/Engine.h"

namespace engine {

int LayerMask::NameToLayer(std::string_view name) {
  auto& names = Engine::Current().LayerNames();
  for (int i = 0; i < kLayerCount; ++i) {
    // Unnamed layers are skipped, so an empty name gives -1.
    if (!names[static_cast<size_t>(i)].empty() && names[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Engine::Current().LayerNames()[static_cast<size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount) return;
  Engine::Current().LayerNames()[static_cast<size_t>(layer)] = std::move(name);
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    // Unknown names add no bit; layers 0 and 3 give 1 | 8 = 9.
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

}  // namespace engine
