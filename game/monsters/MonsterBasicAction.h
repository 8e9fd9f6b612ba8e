#pragma once

#include <functional>

#include "game/monsters/MonsterAction.h"

namespace tolvek {

// The one counted action record of a monster, overwritten by each starter. CurrentTime and PerActionStayTime count
// fixed physics steps, one a frame, whatever the frame rate.
struct MonsterBasicAction {
  MonsterAction Action = MonsterAction::None;
  bool Running = false;
  int Count = 0;
  float Value = 0.f;
  float PerActionDuration = 0.f;
  float PerActionStayTime = 0.f;
  float CurrentTime = 0.f;
  std::function<void()> OnComplete;
};

}  // namespace tolvek
