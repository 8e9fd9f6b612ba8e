#pragma once

#include <cstdint>
#include <memory>

#include "game/data/FightSkillData.h"
#include "game/data/GameSkillType.h"
#include "game/data/LevelBuff.h"
#include "game/data/LevelSkill.h"
#include "game/data/LevelSkillValue.h"

namespace tolvek {

// One owned skill: its kind, its level and the kind's configuration (owned by ConfigCtl, valid for the run).
class GameSkill {
 public:
  // Level 1 of the configuration registry's record for conf's kind.
  explicit GameSkill(const LevelSkill& conf);

  GameSkillType Type = GameSkillType::Start;
  int32_t Level = 1;
  const LevelSkill* Config = nullptr;

  // The saved skill at its saved level; null (logged) for a kind the skill table lacks.
  static std::shared_ptr<GameSkill> Create(const FightSkillData& data);
  FightSkillData AsFightSkillData() const;
  // The highest level the configuration gives a value for; 0 without any.
  int32_t MaxLevel() const;

  // Null when the configuration has no entry for the current level.
  const LevelSkillValue* GetValue() const;
  const LevelBuff* GetBuff() const;
  std::string GetDesc() const;
};

}  // namespace tolvek
