#pragma once

#include <cstdint>
#include <string>

#include "game/data/GameBuffEffectType.h"
#include "game/data/GameBuffType.h"

namespace tolvek {

// A buff definition. The records that skills and innates hold are shared and read-only; a user that needs its own
// Value (an innate's buff) works on a Clone().
struct LevelBuff {
  int32_t Id = 0;
  GameBuffType Type = GameBuffType::BUFF;
  std::string Name;
  std::string EffectAssetName;  // effect shown while the buff runs; empty for none
  GameBuffEffectType EffectType = GameBuffEffectType::DamageBoost;
  float Duration = 0.f;  // seconds
  float Interval = 0.f;  // seconds between triggers
  float Value = 0.f;     // a fraction: 25 in the table is 0.25

  LevelBuff Clone() const { return *this; }
};

}  // namespace tolvek
