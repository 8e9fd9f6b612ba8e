#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"

namespace engine::ui {

// An action list without arguments (a button's onClick). Listeners added in code belong to an owner and are
// dropped once it is freed; RemoveAllListeners replaces them. The persistent calls written in content stay, as the
// screen's author bound them.
class UiEvent {
 public:
  using Action = std::function<void()>;
  // A content binding: the action registered under `Action` (UiActionRegistry) run on `Target`.
  struct PersistentCall {
    Weak<GameObject> Target;
    std::string Action;
  };

  template <class O>
  void AddListener(O* owner, Action action) {
    _listeners.Connect(owner, std::move(action));
  }
  template <class O>
  void RemoveListeners(O* owner) {
    _listeners.Disconnect(owner);
  }
  void RemoveAllListeners() { _listeners.DisconnectAll(); }
  int ListenerCount() const { return static_cast<int>(_listeners.ConnectionCount()); }

  std::vector<PersistentCall> PersistentCalls;

  // Persistent calls first (a destroyed target is skipped), then the listeners in the order added. A listener
  // added during Invoke is first called by the next one; one removed during it is not called.
  void Invoke();

 private:
  Signal<> _listeners;
};

}  // namespace engine::ui
