#pragma once

#include <cstdint>

namespace tolvek {

// Values 0 to 2 are not assigned. Follow and LookAt exist but no transition enters them.
enum class MonsterState : int32_t {
  Follow = 3,
  Attack = 4,
  Idle = 5,
  Runaway = 6,
  GoBack = 7,
  Stunned = 8,
  BasicAction = 9,
  LookAt = 10,
};

}  // namespace tolvek
