/*
 * Three quality grades numbered from 1; 0 names no grade.
 */
#pragma once

#include <cstdint>

namespace tolvek {

enum class InnateQuality : int32_t {
  Normal = 1,
  HighLevel = 2,
  Legend = 3,
};

}  // namespace tolvek
