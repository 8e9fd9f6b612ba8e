#pragma once

#include "game/data/GameValueSource.h"
#include "game/data/ValueType.h"

namespace tolvek {

// How much the player's innates give for a purpose: a Percent value is a fraction (0.1 = 10 %), a Fixed value an
// amount. 0 when the player owns no innate for the purpose, or asks for the other value type.
class GameValueManager {
 public:
  static float GetValue(ValueType vType, GameValueSource source) { return GetInnateValue(vType, source); }
  // The first owned innate with that id (in stored order), at its level: BasicValue + ValueStep × (Level − 1).
  static float GetInnateValue(ValueType vType, GameValueSource innateType);
  static float Percent(GameValueSource source) { return GetValue(ValueType::Percent, source); }
  static float Fixed(GameValueSource source) { return GetValue(ValueType::Fixed, source); }
};

}  // namespace tolvek
