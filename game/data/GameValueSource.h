#pragma once

#include <cstdint>

namespace tolvek {

// What an innate raises. An innate's id is the source it feeds, so these are also the innate ids.
enum class GameValueSource : int32_t {
  BoostAtk = 1,
  BoostHp = 2,
  BoostSpeed = 3,
  ReduceDamage = 4,
  BoostPhysicalStrengthRecovery = 5,
  ReducePhysicalStrengthConsume = 6,
  BoostAmbushDamage = 7,
  BoostCloseSneakingDamage = 8,
  BoostSprintDamage = 9,
  BoostForceSneakingDuration = 10,
  BoostComboKillDamage = 11,
  Athanasy = 12,
};

}  // namespace tolvek
