#pragma once

#include <cstdint>
#include <string>

#include "game/data/LevelType.h"

namespace tolvek {

// One sub-level (one map) of a level. Lookups go by the record's position in its level's list; the load makes sure
// SubLevelIndex, the number shown to the player, is that position + 1.
struct LevelConfig {
  int32_t Id = 0;          // unique; the map id of the monster and prop tables
  int32_t LevelIndex = 0;  // counted from 1
  int32_t SubLevelIndex = 0;
  std::string LevelName;
  LevelType Type = LevelType::Normal;
  int32_t PassReward = 0;    // gold for completing the sub-level
  int32_t AdMultiple = 0;    // multiplier of that gold after an advert
  bool IsShowAD = false;     // an advert plays when the sub-level is entered
  std::string MapAssetName;  // key of the map scene
  int32_t MapStyle = 0;      // 1..4: which style scene dresses the map
};

}  // namespace tolvek
