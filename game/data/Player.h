#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/data/DBTableMapping.h"

namespace tolvek {

// The one player row: gold, place in the level chain and upgrade counters. A new record is a new game.
struct Player {
  int32_t Id = 0;
  int32_t Level = 1;  // carried, not used by the rules
  int64_t Gold = 0;
  std::optional<std::string> Name;  // carried, not used by the rules
  int32_t LastLevelId = 1;          // level index, from 1
  int32_t LastSubLevelId = 0;       // 0-based position in that level's sub-level list
  int32_t InnateLevel = 0;          // upgrades bought; also the position of the next price
  int32_t PassCount = 0;            // full passes of the level chain

  static const DBTableMapping<Player>& Mapping();
};

}  // namespace tolvek
