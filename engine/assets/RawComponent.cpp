#include "engine/assets/RawComponent.h"

#include <array>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include "engine/core/GameObject.h"

namespace engine {
namespace {

// One distinct class per raw type name: the loader matches a template's components to a scene's overrides by C++
// type, and two raw stand-ins on one object must not merge.
template <int N>
class RawSlot final : public RawComponent {
 public:
  using RawComponent::RawComponent;
};

using Maker = std::unique_ptr<Component> (*)(const std::string&);

template <int... I>
constexpr std::array<Maker, sizeof...(I)> MakeSlots(std::integer_sequence<int, I...>) {
  return {
      {+[](const std::string& name) -> std::unique_ptr<Component> { return std::make_unique<RawSlot<I>>(name); }...}};
}

constexpr int kSlotCount = 96;
constexpr auto kSlots = MakeSlots(std::make_integer_sequence<int, kSlotCount>{});

}  // namespace

std::function<std::unique_ptr<Component>()> RawComponent::Factory(const std::string& typeName) {
  // Type metadata like the registry itself: which slot serves which name, fixed for the process.
  static std::map<std::string, int> slotOf;
  auto it = slotOf.find(typeName);
  if (it == slotOf.end()) {
    int next = static_cast<int>(slotOf.size());
    if (next >= kSlotCount) {
      std::fprintf(stderr, "RawComponent: more than %d raw component types; register the real ones\n", kSlotCount);
      std::abort();
    }
    it = slotOf.emplace(typeName, next).first;
  }
  Maker make = kSlots[static_cast<size_t>(it->second)];
  return [make, typeName] { return make(typeName); };
}

RawComponent* RawComponent::Find(const GameObject& object, const std::string& typeName) {
  for (auto* raw : object.GetComponents<RawComponent>()) {
    if (raw->TypeName() == typeName) return raw;
  }
  return nullptr;
}

}  // namespace engine
