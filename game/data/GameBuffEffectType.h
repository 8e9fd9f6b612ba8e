/*
 * Numbers the effects a buff can have from 1, so 0 names none.
 */
#pragma once

#include <cstdint>

namespace tolvek {

enum class GameBuffEffectType : int32_t {
  DamageFromAttacker = 1,
  HurtDamageBoost = 2,
  Stunned = 3,
  HPRecovery = 4,
  DamageBoost = 5,
};

}  // namespace tolvek
