#pragma once

#include <cstdint>

namespace tolvek {

// Skill kinds. Start and End bound the real kinds; the values are the "type" column of the skill table.
enum class GameSkillType : int32_t {
  Start = 0,
  HPBoost = 1,
  HPRecovery = 2,
  ATKBoost = 3,
  SpeedBoost = 4,
  AmbushDMGBoost = 5,
  Backstab = 6,
  Shadowstep = 7,
  VilePoisons = 8,
  LightningStrike = 9,
  DeathMark = 10,
  PhysicalStrengthBoost = 11,
  Grenade = 12,
  Dissever = 13,
  ClawAttack = 14,
  Thriller = 15,
  End = 16,
};

}  // namespace tolvek
