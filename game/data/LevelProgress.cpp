/*
 * Maps a reached sub-level to its table. The two position columns are indexed but not unique, so
 * refusing duplicates is left to the code that adds records.
 */
#include "game/data/LevelProgress.h"

namespace tolvek {

const DBTableMapping<LevelProgress>& LevelProgress::Mapping() {
  static const DBTableMapping<LevelProgress> mapping =
      DBTableMapping<LevelProgress>("LevelProgress")
          .Column("Id", &LevelProgress::Id, {.PrimaryKey = true, .AutoIncrement = true, .NotNull = true})
          .Column("LevelId", &LevelProgress::LevelId, {.NotNull = true, .Indexed = true})
          .Column("SubLevelId", &LevelProgress::SubLevelId, {.NotNull = true, .Indexed = true});
  return mapping;
}

}  // namespace tolvek
