/*
 * Ties the record's fields to the columns of its table, building the mapping on the first call and
 * returning that same object afterwards.
 */
#include "game/data/FightAttrData.h"

namespace tolvek {

const DBTableMapping<FightAttrData>& FightAttrData::Mapping() {
  static const DBTableMapping<FightAttrData> mapping =
      DBTableMapping<FightAttrData>("FightAttrData")
          .Column("Id", &FightAttrData::Id, {.PrimaryKey = true, .AutoIncrement = true, .NotNull = true})
          .Column("Atk", &FightAttrData::Atk)
          .Column("Hp", &FightAttrData::Hp)
          .Column("MaxHp", &FightAttrData::MaxHp);
  return mapping;
}

}  // namespace tolvek
