#pragma once

#include <cstdint>

#include "game/data/DBTableMapping.h"
#include "game/data/GameSkillType.h"

namespace tolvek {

// One skill of the run in progress; the table keeps one row per skill kind.
struct FightSkillData {
  int32_t PlayerId = 0;  // the row's key, assigned on insert; it does not refer to the player
  GameSkillType Type = GameSkillType::Start;
  int32_t Level = 0;

  static const DBTableMapping<FightSkillData>& Mapping();
};

}  // namespace tolvek
