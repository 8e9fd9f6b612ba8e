#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine::ui {

// An action list without arguments (a button's onClick). Listeners added in code can be replaced with
// RemoveAllListeners; the persistent calls written in content stay, as the screen's author bound them.
class UiEvent {
 public:
  using Action = std::function<void()>;
  // A content binding: the action registered under `Action` (UiActionRegistry) run on `Target`.
  struct PersistentCall {
    Weak<GameObject> Target;
    std::string Action;
  };

  void AddListener(Action action) { _listeners.push_back(std::move(action)); }
  void RemoveAllListeners() { _listeners.clear(); }
  int ListenerCount() const { return static_cast<int>(_listeners.size()); }

  std::vector<PersistentCall> PersistentCalls;

  // Persistent calls first (a destroyed target is skipped), then the listeners in the order added. A listener
  // that adds or removes listeners affects the next Invoke, not this one.
  void Invoke() const;

 private:
  std::vector<Action> _listeners;
};

}  // namespace engine::ui
