#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "game/core/EventParams.h"
#include "game/core/GameEvent.h"
#include "game/core/Observer.h"

namespace tolvek {

// The game's event bus: a table from event id to its listeners in registration order. Notify calls them at once,
// synchronously; a listener may notify again (any id) and may add or remove registrations while it runs.
//
// A target is identified by the address of its whole object, so a panel registered through a base-class pointer
// is removed through a pointer of any other static type to the same object.
class EventManager {
 public:
  // Appends a registration; the same target may be registered more than once and is then called once per
  // registration.
  template <class T>
  static void AddListener(GameEvent gameEvent, T* target, Observer::CallbackFn callback, int32_t priority = 0) {
    std::shared_ptr<bool> alive;
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      if (target) alive = static_cast<const engine::Object*>(target)->AliveFlag();
    }
    Add(gameEvent, Identity(target), std::move(callback), priority, std::move(alive));
  }

  // Removes the first registration of this very target for the id; at most one per call.
  template <class T>
  static void RemoveListener(GameEvent gameEvent, T* target) {
    Remove(gameEvent, Identity(target));
  }

  // Calls the id's listeners with the payload, in registration order; returns when all have returned. Listeners
  // added during the call are called too (after the others); a listener removed during the call is skipped if it
  // had not yet been called, and the one that followed a removed earlier entry moves into its place.
  static void Notify(GameEvent gameEvent, const EventParams& eventParams = {});

  // Number of registrations for the id (0 when it has none).
  static size_t ListenerCount(GameEvent gameEvent);
  // Number of registrations of `target` for the id.
  template <class T>
  static size_t ListenerCount(GameEvent gameEvent, T* target) {
    return CountFor(gameEvent, Identity(target));
  }

  // Drops every registration (engine tear-down between headless runs and tests).
  static void Clear();

 private:
  template <class T>
  static const void* Identity(T* target) {
    if constexpr (std::is_polymorphic_v<T>) {
      return target ? dynamic_cast<const void*>(target) : nullptr;
    } else {
      return static_cast<const void*>(target);
    }
  }
  static void Add(GameEvent gameEvent, const void* target, Observer::CallbackFn callback, int32_t priority,
                  std::shared_ptr<bool> alive);
  static void Remove(GameEvent gameEvent, const void* target);
  static size_t CountFor(GameEvent gameEvent, const void* target);
};

}  // namespace tolvek
