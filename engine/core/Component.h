#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Task;
class TaskHandle;

// Behaviour attached to a GameObject. The engine calls the hooks below; their order within a frame is fixed in
// Engine::Frame. Awake runs once, when the object is first active; Start runs before the component's first Update,
// on the frame after it was created; OnDestroy runs at the end of the frame in which Destroy was asked for.
class Component : public Object {
 public:
  ~Component() override = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The engine's own versions say that the class does not override them: the frame walk then drops the component
  // from that stage for good, so components without per-frame work cost nothing per frame.
  virtual void Update() { _walks &= uint8_t(~kWalksUpdate); }
  virtual void LateUpdate() { _walks &= uint8_t(~kWalksLateUpdate); }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  // A collider of this object started touching a trigger, or a collider started touching this object's trigger.
  virtual void OnTriggerEnter(Collider& /*other*/) {}

  GameObject& GetGameObject() const {
    assert(_gameObject && "Component: this component belongs to no object (a stand-in made outside any engine)");
    return *_gameObject;
  }
  Transform& GetTransform() const;
  const std::string& Name() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Runs `task` on this component: it starts at once, resumes once per frame (or when what it waits for is done)
  // and ends when the component is destroyed or its object deactivated.
  TaskHandle StartTask(Task task);
  void StopAllTasks();

  template <class T>
  T* GetComponent() const;

  // A class whose enabled instances the engine keeps listed (drawers walk those lists instead of every component)
  // returns the address of a static key of its own here; see Engine::Enabled.
  virtual const void* EnabledListKey() const { return nullptr; }

 private:
  friend class GameObject;
  friend class Engine;
  // The one way the OnEnable/OnDisable pair runs: the engine's lists change before the hook, so a hook that turns
  // the component back leaves lists and flag agreeing.
  void CallOnEnable();
  void CallOnDisable();
  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enabledCalled = false;  // OnEnable ran without a matching OnDisable yet
  bool _destroyed = false;      // torn down: OnDestroy ran; freed at the end of the flush
  bool _listed = false;         // in the engine's list of its class (see EnabledListKey)
  size_t _registryIndex = 0;    // position in the engine's component list
  uint64_t _serial = 0;         // creation order, which the enabled lists keep
  // The per-frame stages the component is still walked in, and its place in each stage's list.
  static constexpr uint8_t kWalksUpdate = 1, kWalksLateUpdate = 2;
  static constexpr size_t kNotWalked = static_cast<size_t>(-1);
  uint8_t _walks = kWalksUpdate | kWalksLateUpdate;
  size_t _updateIndex = kNotWalked;
  size_t _lateUpdateIndex = kNotWalked;
};

}  // namespace engine
