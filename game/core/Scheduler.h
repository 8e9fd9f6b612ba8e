#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "game/core/SceneSingleton.h"
#include "game/core/Timer.h"

namespace tolvek {

// Delayed actions in game time for code that has no per-frame step of its own. Lives on an object of the main
// scene; its Update ticks every live timer once per frame.
//
// Timers are shared: the caller may keep one to Destroy() it, and may keep holding it after it has fired.
class Scheduler : public SceneSingleton<Scheduler> {
 public:
  // Fires once, on the first frame at whose end `timeout` seconds of game time have passed. The timer belongs to
  // `owner` (a component or object): once the owner is freed it is dropped without firing.
  std::shared_ptr<Timer> AddTimeout(const engine::Object* owner, float timeout, std::function<void()> callback);
  // Fires every `interval` seconds without end, at most once per frame, for as long as `owner` lives.
  std::shared_ptr<Timer> AddInterval(const engine::Object* owner, float interval, std::function<void()> callback);

  void Update() override;

  size_t TimerCount() const { return _timers.size(); }

 private:
  std::shared_ptr<Timer> Add(const engine::Object* owner, std::shared_ptr<Timer> timer);
  int32_t NextKey();

  // Keyed by identity number, unique among live timers; the map's key order is the order in which they tick.
  std::map<int32_t, std::shared_ptr<Timer>> _timers;
  int32_t _lastKey = 0;
};

}  // namespace tolvek
