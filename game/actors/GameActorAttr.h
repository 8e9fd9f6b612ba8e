#pragma once

#include <cstdint>

namespace tolvek {

struct FightAttrData;

// The combat record of one actor. The player's actor shares the one record of GamePlayerAttr, so a hit in one map
// carries into the next.
struct GameActorAttr {
  int64_t HP = 0;
  int64_t ATK = 0;
  int64_t MaxHP = 0;

  // HP / MaxHP in 32-bit float; 0 while MaxHP is not positive (a record not set up yet), never NaN or infinity.
  float GetNormalHPPercent() const;
  // Copies a saved fight record; null changes nothing.
  void From(const FightAttrData* data);
};

}  // namespace tolvek
