#include "game/level/GameTimeMaster.h"

#include "engine/core/Time.h"

namespace tolvek {

void GameTimeMaster::SlowDownTime(float time, float duration) {
  engine::Time::SetTimeScale(time);
  _durationTime = duration;
  _currentTime = 0.f;
}

void GameTimeMaster::RestoreTime() {
  engine::Time::SetTimeScale(1.f);
  _durationTime = -1.f;
  _currentTime = 0.f;
}

void GameTimeMaster::LateUpdate() {
  if (_durationTime <= 0.f) return;
  // Normal speed returns on the frame after the accumulated time reached the duration, not on that frame itself.
  if (_currentTime >= _durationTime) {
    RestoreTime();
  } else {
    _currentTime += engine::Time::DeltaTime();
  }
}

}  // namespace tolvek
