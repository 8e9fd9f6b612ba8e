/*
 * Ties a skill's kind and level to its configuration record and converts between the saved form
 * and the live one. The getters look up the current Level on each call, so a raised level takes
 * effect at once.
 */
#include "game/actors/GameSkill.h"

#include <string>

#include "game/core/Log.h"
#include "game/data/ConfigCtl.h"

namespace tolvek {

GameSkill::GameSkill(const LevelSkill& conf) : Type(conf.Type) {
  Config = ConfigCtl::Instance().FindLevelSkillConfig(Type);
  // The fallback keeps the address of the argument, which must then outlive the skill.
  if (!Config) Config = &conf;
}

std::shared_ptr<GameSkill> GameSkill::Create(const FightSkillData& data) {
  const LevelSkill* conf = ConfigCtl::Instance().FindLevelSkillConfig(data.Type);
  if (!conf) {
    Log::Error("GameSkill: saved skill type " + std::to_string(static_cast<int32_t>(data.Type)) +
               " is not in the skill table; skipped");
    return nullptr;
  }
  auto skill = std::make_shared<GameSkill>(*conf);
  // Copied as saved, without a range check; LoadFromCache brings it into range afterwards.
  skill->Level = data.Level;
  return skill;
}

FightSkillData GameSkill::AsFightSkillData() const {
  FightSkillData record;
  record.Type = Type;
  record.Level = Level;
  return record;
}

int32_t GameSkill::MaxLevel() const {
  if (!Config || Config->Values.empty()) return 0;
  // Relies on Values being ordered by level: keys 1, 2 and 5 give 5, not the count 3.
  return Config->Values.rbegin()->first;
}

const LevelSkillValue* GameSkill::GetValue() const { return Config ? Config->GetValue(Level) : nullptr; }

const LevelBuff* GameSkill::GetBuff() const { return Config ? Config->GetBuff(Level) : nullptr; }

std::string GameSkill::GetDesc() const { return Config ? Config->GetDesc(Level) : std::string{}; }

}  // namespace tolvek
