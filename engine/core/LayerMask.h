#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 named layers of the running engine; masks are bit sets of layer numbers.
class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  static int NameToLayer(std::string_view name);  // -1 when no layer has the name
  static std::string LayerToName(int layer);
  static void SetLayerName(int layer, std::string name);
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  static constexpr uint32_t kAll = 0xFFFFFFFFu;
};

}  // namespace engine
