#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace tolvek {

// Base of the component singletons: scene components that need the engine's per-frame calls (Main, Scheduler,
// GameTimeMaster, ...). Derive as `class Scheduler : public SceneSingleton<Scheduler>`. A derived class that
// overrides Awake, OnDestroy or OnApplicationQuit must call this base's version first.
//
// The component registers itself when the engine wakes it; the first one of its type wins. Instance() before that:
// - a component of the type that exists but has not woken yet (its scene is still being built) is registered and
//   returned;
// - else a stand-in is made on an inactive object kept across loads: it has an object, so code that touches it
//   is safe, but it gets no engine calls and work given to it goes nowhere. A scene component that wakes later
//   takes the registration over;
// - without an engine at all (logic-only tests) the stand-in belongs to no object.
// The registration is a handle, so a component freed by the engine's tear-down is never handed out again.
template <class T>
class SceneSingleton : public engine::Component {
 public:
  static T& Instance() {
    if (T* t = s_instance.Get()) return *t;
    if (engine::Engine::HasCurrent()) {
      engine::Engine& e = engine::Engine::Current();
      for (T* found : e.FindObjectsOfType<T>(true)) {
        if (found == s_standIn.Get() || found->GetGameObject().IsDestroyPending()) continue;
        s_instance = engine::Weak<T>(found);
        return *found;
      }
      if (T* standIn = s_standIn.Get()) {
        s_instance = s_standIn;
        return *standIn;
      }
      engine::GameObject* holder = engine::GameObject::Create("(stand-in singleton)");
      holder->SetActive(false);
      engine::DontDestroyOnLoad(holder);
      T* standIn = holder->AddComponent<T>();
      s_standIn = engine::Weak<T>(standIn);
      s_instance = s_standIn;
      return *standIn;
    }
    // Never freed: callers may keep the reference for the whole run.
    if (!s_bare) s_bare = new T();
    return *s_bare;
  }

  // True when a scene component (not a stand-in) is registered.
  static bool HasSceneInstance() {
    T* t = s_instance.Get();
    return t && t != s_standIn.Get();
  }

  void Awake() override {
    T* current = s_instance.Get();
    if (!current || current == s_standIn.Get()) s_instance = engine::Weak<T>(static_cast<T*>(this));
  }
  // Only the registered component gives the registration up: a second component of the type going away leaves
  // the live one registered.
  void OnDestroy() override { Unregister(); }
  void OnApplicationQuit() override { Unregister(); }

 protected:
  SceneSingleton() = default;

 private:
  void Unregister() {
    if (s_instance.Get() == this) s_instance.Reset();
  }

  static inline engine::Weak<T> s_instance;
  static inline engine::Weak<T> s_standIn;
  static inline T* s_bare = nullptr;
};

}  // namespace tolvek
