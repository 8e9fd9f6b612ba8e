#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/GameObject.h"

namespace engine::ui {

// Named actions that content may bind to UI events ("GameplayUICtl.ShowSkillList"): each runs a method of a
// component type on the target object. Type metadata like the component registry: registered once at start-up by
// the module that owns the component.
class UiActionRegistry {
 public:
  using Fn = std::function<void(GameObject& target)>;

  static UiActionRegistry& Global();

  template <class T>
  void Register(const std::string& name, void (T::*method)()) {
    _actions[name] = [method](GameObject& target) {
      if (T* c = target.GetComponent<T>()) (c->*method)();
    };
  }
  void Register(const std::string& name, Fn fn) { _actions[name] = std::move(fn); }
  const Fn* Find(const std::string& name) const {
    auto it = _actions.find(name);
    return it == _actions.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Fn> _actions;
};

}  // namespace engine::ui
