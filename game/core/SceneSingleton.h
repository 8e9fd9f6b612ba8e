#pragma once

#include "engine/core/Component.h"

namespace tolvek {

// Base of the component singletons: scene components that need the engine's per-frame calls (Main, Scheduler,
// GameTimeMaster, ...). Derive as `class Scheduler : public SceneSingleton<Scheduler>`. A derived class that
// overrides Awake, OnDestroy or OnApplicationQuit must call this base's version first.
//
// The component registers itself when the engine wakes it; the first one of its type wins. Instance() before any
// is registered hands out a bare instance that belongs to no object and gets no engine calls: work given to it
// goes nowhere. A scene component that wakes later takes the registration over from the bare instance (which
// stays alive for whoever still holds it), so one early read cannot leave the game on a dead instance.
template <class T>
class SceneSingleton : public engine::Component {
 public:
  static T& Instance() {
    if (!s_instance) {
      // Never freed: callers may keep the reference for the whole run.
      if (!s_bare) s_bare = new T();
      s_instance = s_bare;
    }
    return *static_cast<T*>(s_instance);
  }

  // True when a scene component (not the bare stand-in) is registered.
  static bool HasSceneInstance() { return s_instance && s_instance != s_bare; }

  void Awake() override {
    if (!s_instance || s_instance == s_bare) s_instance = this;
  }
  // Only the registered component gives the registration up: a second component of the type going away leaves
  // the live one registered.
  void OnDestroy() override { Unregister(); }
  void OnApplicationQuit() override { Unregister(); }

 protected:
  SceneSingleton() = default;
  // A component freed without its destruction step (never woken, engine tear-down) must not stay registered.
  ~SceneSingleton() override { Unregister(); }

 private:
  void Unregister() {
    if (s_instance == this) s_instance = nullptr;
  }

  static inline SceneSingleton* s_instance = nullptr;
  static inline T* s_bare = nullptr;
};

}  // namespace tolvek
