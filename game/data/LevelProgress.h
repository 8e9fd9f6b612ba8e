#pragma once

#include <cstdint>

#include "game/data/DBTableMapping.h"

namespace tolvek {

// One sub-level the player has reached by moving on.
struct LevelProgress {
  int32_t Id = 0;  // assigned on insert
  int32_t LevelId = 0;
  int32_t SubLevelId = 0;

  LevelProgress() = default;
  LevelProgress(int32_t levelId, int32_t subLevelId) : LevelId(levelId), SubLevelId(subLevelId) {}

  static const DBTableMapping<LevelProgress>& Mapping();
};

}  // namespace tolvek
