#pragma once

#include "game/core/SceneSingleton.h"

namespace tolvek {

// Slows the whole game for a while and brings normal speed back by itself (the dash-kill's slow motion). The
// slow-down is measured in scaled game time, so it lasts about duration / time in real seconds.
class GameTimeMaster : public SceneSingleton<GameTimeMaster> {
 public:
  // Runs the game at time scale `time` for `duration` seconds of game time; replaces a running slow-down.
  void SlowDownTime(float time, float duration);
  // Normal speed at once, ending any slow-down.
  void RestoreTime();

  void LateUpdate() override;

  bool IsSlowing() const { return _durationTime > 0.f; }

 private:
  float _durationTime = -1.f;  // game seconds of the running slow-down; 0 or less: none
  float _currentTime = 0.f;    // game seconds spent in it so far
};

}  // namespace tolvek
