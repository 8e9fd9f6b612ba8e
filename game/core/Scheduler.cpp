#include "game/core/Scheduler.h"

#include <cassert>
#include <limits>
#include <vector>

namespace tolvek {

std::shared_ptr<Timer> Scheduler::AddTimeout(const engine::Object* owner, float timeout,
                                             std::function<void()> callback) {
  return Add(owner, std::make_shared<Timer>(timeout, 1, std::move(callback)));
}

std::shared_ptr<Timer> Scheduler::AddInterval(const engine::Object* owner, float interval,
                                              std::function<void()> callback) {
  return Add(owner, std::make_shared<Timer>(interval, Timer::REPEAT_FOREVER, std::move(callback)));
}

std::shared_ptr<Timer> Scheduler::Add(const engine::Object* owner, std::shared_ptr<Timer> timer) {
  assert(owner && "Scheduler: a timer needs an owner whose death cancels it (the component that set it)");
  if (owner) timer->Owner = owner->Id();
  _timers.emplace(NextKey(), timer);
  return timer;
}

int32_t Scheduler::NextKey() {
  // Counts up and wraps; a key still held by a live timer is skipped, so keys stay unique however long the run.
  do {
    _lastKey = _lastKey == std::numeric_limits<int32_t>::max() ? 1 : _lastKey + 1;
  } while (_timers.count(_lastKey) != 0);
  return _lastKey;
}

void Scheduler::Update() {
  // The keys of this frame only: timers that actions add now start counting next frame.
  std::vector<int32_t> keys;
  keys.reserve(_timers.size());
  for (auto& [key, timer] : _timers) keys.push_back(key);

  for (int32_t key : keys) {
    auto it = _timers.find(key);
    if (it == _timers.end()) continue;
    std::shared_ptr<Timer> timer = it->second;
    if (!engine::Object::IsAlive(timer->Owner)) {
      _timers.erase(it);
      continue;
    }
    if (timer->Tick()) {
      // Looked up again: the action may have changed the map.
      auto again = _timers.find(key);
      if (again != _timers.end() && again->second == timer) _timers.erase(again);
    }
  }
}

}  // namespace tolvek
