#pragma once

#include <cstdint>

namespace tolvek {

// One row of the player table; the game reads only the first row's base HP and ATK.
struct PlayerConfig {
  int32_t Level = 0;
  int64_t HP = 0;
  int64_t ATK = 0;
  int64_t Cost = 0;
};

}  // namespace tolvek
