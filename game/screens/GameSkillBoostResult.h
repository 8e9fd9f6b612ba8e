#pragma once

#include "engine/core/Math.h"
#include "game/data/GameSkillType.h"

namespace tolvek {

// What travels with GameplayBoostSkill: the kind just raised and where the player stood when it was taken.
struct GameSkillBoostResult {
  GameSkillBoostResult(GameSkillType type, engine::Vec3 playerPos) : Type(type), PlayerPos(playerPos) {}

  GameSkillType Type;
  engine::Vec3 PlayerPos;
};

}  // namespace tolvek
