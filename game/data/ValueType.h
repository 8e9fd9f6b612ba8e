#pragma once

#include <cstdint>

namespace tolvek {

// How an innate value applies: Fixed is added afterwards, Percent is a fraction of the base.
enum class ValueType : int32_t {
  Fixed = 1,
  Percent = 2,
};

}  // namespace tolvek
