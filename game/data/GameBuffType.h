/*
 * Splits buffs into two kinds numbered from 1; 0 is neither.
 */
#pragma once

#include <cstdint>

namespace tolvek {

enum class GameBuffType : int32_t {
  BUFF = 1,
  DEBUFF = 2,
};

}  // namespace tolvek
