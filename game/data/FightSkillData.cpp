/*
 * Maps the skill record to its table. The key is assigned on insert and Type is not declared
 * unique, so one row per kind is up to the callers.
 */
#include "game/data/FightSkillData.h"

namespace tolvek {

const DBTableMapping<FightSkillData>& FightSkillData::Mapping() {
  static const DBTableMapping<FightSkillData> mapping =
      DBTableMapping<FightSkillData>("FightSkillData")
          .Column("PlayerId", &FightSkillData::PlayerId, {.PrimaryKey = true, .AutoIncrement = true, .NotNull = true})
          .Column("Type", &FightSkillData::Type)
          .Column("Level", &FightSkillData::Level);
  return mapping;
}

}  // namespace tolvek
