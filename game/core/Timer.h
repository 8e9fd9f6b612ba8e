#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Object.h"

namespace tolvek {

// A countdown in game time (or real time) that calls its action when it runs out, once or repeatedly. Made by the
// Scheduler, which ticks it once per frame and drops it once Tick() says so.
class Timer {
 public:
  static constexpr int32_t REPEAT_FOREVER = -1;

  Timer(float interval, int32_t repeat, std::function<void()> onTime)
      : Repeat(repeat), OnTime(std::move(onTime)), _interval(interval), _currentTime(interval) {}

  // Firings left; REPEAT_FOREVER never runs out.
  int32_t Repeat = 1;
  bool IsUnscaledTime = false;
  std::function<void()> OnTime;
  // Whose death cancels the timer.
  engine::ObjectId Owner;

  float Interval() const { return _interval; }
  // Restarts the countdown with the new period.
  void SetInterval(float interval) {
    _interval = interval;
    _currentTime = interval;
  }
  float CurrentTime() const { return _currentTime; }

  // Cancels: the timer is dropped at the scheduler's next tick without firing.
  void Destroy() { _isDestroy = true; }
  bool IsDestroyed() const { return _isDestroy; }

  // Counts this frame's time down; fires when it has run out. True when the timer is to be dropped.
  bool Tick();

 private:
  float _interval;
  bool _isDestroy = false;
  float _currentTime;  // seconds left until the next firing
};

}  // namespace tolvek
