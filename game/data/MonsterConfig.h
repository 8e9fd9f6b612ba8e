#pragma once

#include <cstdint>
#include <string>

namespace tolvek {

// A monster of one map. MapId is the sub-level's Id; Id is the monster's object name in that map (99 = the boss).
struct MonsterConfig {
  int32_t MapId = 0;
  int32_t Id = 0;
  int64_t HP = 0;
  int64_t ATK = 0;
  int32_t DisplayId = 0;  // key into the monster portraits
  int64_t KillReward = 0;
  std::string Name;
};

}  // namespace tolvek
