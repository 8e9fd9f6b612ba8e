#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/data/InnateQuality.h"
#include "game/data/LevelBuff.h"
#include "game/data/ValueType.h"

namespace tolvek {

// A permanent upgrade bought with gold. Its Id is the GameValueSource it feeds.
struct PlayerInnate {
  int32_t Id = 0;
  std::string Name;
  std::string Desc;        // composite format text with {0}
  float BasicValue = 0.f;  // value at level 1; a fraction for Percent
  float ValueStep = 0.f;   // added per further level; a fraction for Percent
  ValueType vType = ValueType::Fixed;
  int32_t MaxLevel = 0;
  // Upper bound of this innate's slice of the draw range: the running total of the table's weights up to and
  // including this row. The end of the range is ConfigCtl::GetInnateMaxProbability().
  int32_t Probability = 0;
  std::string Icon;
  InnateQuality Quality = InnateQuality::Normal;
  std::shared_ptr<const LevelBuff> Buff;  // shared, read-only; clone it to change its Value

  // BasicValue + ValueStep * (level - 1), in 32-bit float.
  float GetValue(int32_t level) const { return BasicValue + ValueStep * static_cast<float>(level - 1); }

  // The player-facing description of that level with its value highlighted.
  std::string GetDesc(int32_t level) const;
};

}  // namespace tolvek
