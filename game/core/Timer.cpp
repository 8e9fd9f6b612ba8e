#include "game/core/Timer.h"

#include "engine/core/Time.h"

namespace tolvek {

bool Timer::Tick() {
  if (_isDestroy) return true;
  _currentTime -= IsUnscaledTime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
  if (_currentTime > 0.f) return false;

  bool drop = false;
  if (Repeat == REPEAT_FOREVER) {
    // The overshoot carries into the next period, so an endless timer keeps its average rate; a period shorter
    // than a frame still fires only once per frame.
    _currentTime += _interval;
  } else {
    --Repeat;
    if (Repeat <= 0) {
      _isDestroy = true;
      drop = true;
    }
  }
  // Copied: the action may cancel or re-arm this very timer.
  if (OnTime) {
    auto onTime = OnTime;
    onTime();
  }
  return drop;
}

}  // namespace tolvek
