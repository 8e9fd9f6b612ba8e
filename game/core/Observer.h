#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "game/core/EventParams.h"

namespace tolvek {

// One registration on the event bus.
class Observer {
 public:
  using CallbackFn = std::function<void(const EventParams&)>;

  // `alive` is the target's engine liveness flag when the target is an engine object, else empty.
  Observer(const void* target, CallbackFn callback, int32_t priority, std::shared_ptr<bool> alive = nullptr)
      : Callback(std::move(callback)), Target(target), Priority(priority), _alive(std::move(alive)) {}

  CallbackFn Callback;
  // The owner, by identity: the key by which the registration is removed. Never dereferenced.
  const void* Target;
  // Recorded but never consulted: listeners run in registration order.
  int32_t Priority;

  // A registration whose engine object has been destroyed stays on the bus (it keeps its place until removed) but
  // is no longer called: its callback would run on freed memory.
  bool IsTargetAlive() const { return !_alive || *_alive; }

  void Call(const EventParams& eventParams) const {
    if (Callback && IsTargetAlive()) Callback(eventParams);
  }

 private:
  std::shared_ptr<bool> _alive;
};

}  // namespace tolvek
