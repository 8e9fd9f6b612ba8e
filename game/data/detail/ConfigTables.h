#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/data/GameSkillType.h"
#include "game/data/LevelConfig.h"
#include "game/data/LevelPropReward.h"
#include "game/data/LevelSkill.h"
#include "game/data/MonsterConfig.h"
#include "game/data/MonsterDisplay.h"
#include "game/data/PlayerConfig.h"
#include "game/data/PlayerInnate.h"

namespace tolvek::detail {

// Everything one read of the document produces; built aside and swapped in whole, so a broken document never
// leaves half a configuration behind.
struct ConfigTables {
  std::vector<PlayerConfig> Players;
  std::map<int32_t, std::map<int32_t, MonsterConfig>> Monsters;  // map id -> monster id
  std::map<GameSkillType, LevelSkill> Skills;
  std::map<int32_t, std::vector<LevelConfig>> Levels;                 // level index -> sub-levels in table order
  std::map<int32_t, std::map<int32_t, LevelPropReward>> PropRewards;  // map id -> prop id
  std::map<int32_t, MonsterDisplay> MonsterDisplays;
  std::vector<PlayerInnate> Innates;               // table order
  std::map<int32_t, std::size_t> InnateIndexById;  // id -> position in Innates
  std::vector<int32_t> InnateCosts;
  int32_t InnateMaxProbability = 0;
  std::vector<std::pair<std::string, int>> RowCounts;  // root key -> rows read, in reading order
};

}  // namespace tolvek::detail
