/*
 * Runs a component's enable and disable transitions and starts its tasks in the engine's task
 * runner, with the component's id as owner so that they can be stopped together.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/task/TaskRunner.h"

namespace engine {

Transform& Component::GetTransform() const { return _gameObject->GetTransform(); }

const std::string& Component::Name() const { return _gameObject->Name(); }

bool Component::IsActiveAndEnabled() const { return _enabled && !_destroyed && _gameObject->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled == _enabled) return;
  _enabled = enabled;
  // The flag is already stored, but no hook runs while the object is inactive or before Awake.
  if (_destroyed || !_gameObject->ActiveInHierarchy() || !_awoken) return;
  // Checking _enabledCalled keeps the hooks paired, so neither runs twice in a row from here.
  if (enabled && !_enabledCalled) {
    CallOnEnable();
  } else if (!enabled && _enabledCalled) {
    CallOnDisable();
  }
}

void Component::CallOnEnable() {
  _enabledCalled = true;
  if (EnabledListKey()) _gameObject->GetEngine().List(this);
  OnEnable();
}

void Component::CallOnDisable() {
  _enabledCalled = false;
  if (_listed) _gameObject->GetEngine().Unlist(this);
  OnDisable();
}

TaskHandle Component::StartTask(Task task) {
  // A task started by an inactive or destroyed component would outlive the rule that ends it; it never runs.
  if (_destroyed || !_gameObject->ActiveInHierarchy()) return {};
  return _gameObject->GetEngine().Tasks().Start(std::move(task), Id());
}

void Component::StopAllTasks() { _gameObject->GetEngine().Tasks().StopOwnedBy(Id()); }

}  // namespace engine
