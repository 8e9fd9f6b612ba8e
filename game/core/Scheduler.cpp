#include "game/core/Scheduler.h"

#include <limits>
#include <vector>

namespace tolvek {

std::shared_ptr<Timer> Scheduler::AddTimeout(float timeout, std::function<void()> callback) {
  return Add(std::make_shared<Timer>(timeout, 1, std::move(callback)));
}

std::shared_ptr<Timer> Scheduler::AddInterval(float interval, std::function<void()> callback) {
  return Add(std::make_shared<Timer>(interval, Timer::REPEAT_FOREVER, std::move(callback)));
}

std::shared_ptr<Timer> Scheduler::Add(std::shared_ptr<Timer> timer) {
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
    if (timer->Tick()) {
      // Looked up again: the action may have changed the map.
      auto again = _timers.find(key);
      if (again != _timers.end() && again->second == timer) _timers.erase(again);
    }
  }
}

}  // namespace tolvek
