#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Signal.h"
#include "game/core/EventParams.h"
#include "game/core/GameEvent.h"
#include "game/core/Observer.h"

namespace tolvek {

// The game's event bus: a table from event id to its listeners in registration order. Notify calls them at once,
// synchronously; a listener may notify again (any id) and may add or remove registrations while it runs.
//
// A target is identified by the address of its whole object, so a panel registered through a base-class pointer
// is removed through a pointer of any other static type to the same object. A registration left by a destroyed
// object is never taken for a new object at the same address.
class EventManager {
 public:
  using Bus = engine::BasicSignal<engine::SignalWalk::LivePosition, const EventParams&>;

  // Appends a registration; the same target may be registered more than once and is then called once per
  // registration. A target that is an engine object owns its registration: once it is freed, the registration is
  // never called and is pruned. `priority` is kept for callers' sake; listeners run in registration order.
  template <class T>
  static void AddListener(GameEvent gameEvent, T* target, Observer::CallbackFn callback, int32_t /*priority*/ = 0) {
    For(gameEvent).Connect(target, std::move(callback));
  }

  // Removes the first registration of this very target for the id; at most one per call.
  template <class T>
  static void RemoveListener(GameEvent gameEvent, T* target) {
    if (Bus* bus = Find(gameEvent)) bus->DisconnectFirst(target);
  }

  // Calls the id's listeners with the payload, in registration order; returns when all have returned. Listeners
  // added during the call are called too (after the others); a listener removed during the call is skipped if it
  // had not yet been called, and the one that followed a removed earlier entry moves into its place.
  static void Notify(GameEvent gameEvent, const EventParams& eventParams = {});

  // Number of live registrations for the id (0 when it has none).
  static size_t ListenerCount(GameEvent gameEvent);
  // Number of registrations of `target` for the id.
  template <class T>
  static size_t ListenerCount(GameEvent gameEvent, T* target) {
    Bus* bus = Find(gameEvent);
    return bus ? bus->ConnectionCount(target) : 0;
  }

  // Drops every registration (engine tear-down between headless runs and tests).
  static void Clear();

 private:
  static Bus& For(GameEvent gameEvent);
  static Bus* Find(GameEvent gameEvent);
};

}  // namespace tolvek
