#pragma once

#include <cstdint>
#include <string>

namespace tolvek {

// The reward of one chest of a map, looked up by (map id, the chest's name as prop id).
struct LevelPropReward {
  int32_t DisplayId = 0;  // chest model
  int32_t Type = 0;
  std::string Name;
  int32_t Data = 0;  // gold
};

}  // namespace tolvek
