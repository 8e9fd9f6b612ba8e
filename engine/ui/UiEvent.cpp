#include "engine/ui/UiEvent.h"

#include "engine/ui/UiActionRegistry.h"

namespace engine::ui {

void UiEvent::Invoke() {
  // A copy: an action may rebind this event (a screen replacing its buttons' actions).
  std::vector<PersistentCall> calls = PersistentCalls;
  for (const PersistentCall& call : calls) {
    GameObject* target = call.Target.Get();
    if (!target || target->IsDestroyPending()) continue;
    if (const UiActionRegistry::Fn* fn = UiActionRegistry::Global().Find(call.Action)) (*fn)(*target);
  }
  _listeners.Emit();
}

UiActionRegistry& UiActionRegistry::Global() {
  static UiActionRegistry registry;
  return registry;
}

}  // namespace engine::ui
