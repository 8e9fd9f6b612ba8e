#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "game/data/GameSkillType.h"
#include "game/data/LevelBuff.h"
#include "game/data/LevelSkillValue.h"

namespace tolvek {

// One skill kind with all its levels.
struct LevelSkill {
  GameSkillType Type = GameSkillType::Start;
  std::string Icon;       // large icon sprite
  std::string SmallIcon;  // small icon sprite
  std::string EffectAssetName;
  std::string Desc;  // composite format text with {0} (and {1} for the kinds that show a buff too)
  std::string AudioName;
  std::map<int32_t, LevelSkillValue> Values;                  // by skill level
  std::map<int32_t, std::shared_ptr<const LevelBuff>> Buffs;  // by skill level; shared with other holders

  // The entry for that level, or nullptr.
  const LevelSkillValue* GetValue(int32_t level) const;
  const LevelBuff* GetBuff(int32_t level) const;

  // The player-facing description of that level with its numbers highlighted. Empty when the level lacks the
  // value (or, for the kinds that show a buff, the buff) the text needs.
  std::string GetDesc(int32_t level) const;
};

}  // namespace tolvek
