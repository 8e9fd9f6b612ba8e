#pragma once

#include <cstdint>

namespace tolvek {

enum class MonsterAction : int32_t {
  None = 0,
  RadiusRoundMove = 1,  // walk to a random point nearby
  WatchRound = 2,       // turn to a random heading
  FollowTarget = 3,     // walk to an alert position
  CheckBody = 4,        // walk to a body
  LostTarget = 5,       // walk to the last known player position
};

}  // namespace tolvek
