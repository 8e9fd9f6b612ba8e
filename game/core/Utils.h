#pragma once

#include <cstdint>
#include <string>

#include "game/core/BigIntegerFormatter.h"

namespace tolvek {

class Utils {
 public:
  // Gold and other big counts for display ("1.23k").
  static std::string FormatNumber(int64_t bint) { return BigIntegerFormatter::FormatWithSuffix(bint); }
};

}  // namespace tolvek
