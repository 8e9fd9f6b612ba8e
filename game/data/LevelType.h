/*
 * Numbers the kinds of sub-level from 1; 0 is none of them.
 */
#pragma once

#include <cstdint>

namespace tolvek {

enum class LevelType : int32_t {
  Normal = 1,
  Boss = 2,
  Skill = 3,
};

}  // namespace tolvek
