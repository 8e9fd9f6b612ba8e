#include "engine/ui/UiEvent.h"

#include "engine/ui/UiActionRegistry.h"

namespace engine::ui {

void UiEvent::Invoke() const {
  // Copies: an action may rebind this event (a screen replacing its buttons' actions) or destroy its owner.
  std::vector<PersistentCall> calls = PersistentCalls;
  std::vector<Action> listeners = _listeners;
  for (const PersistentCall& call : calls) {
    GameObject* target = call.Target.Get();
    if (!target || target->IsDestroyPending()) continue;
    if (const UiActionRegistry::Fn* fn = UiActionRegistry::Global().Find(call.Action)) (*fn)(*target);
  }
  for (const Action& a : listeners) a();
}

UiActionRegistry& UiActionRegistry::Global() {
  static UiActionRegistry registry;
  return registry;
}

}  // namespace engine::ui
