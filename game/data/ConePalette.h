#pragma once

#include <cstdint>

namespace tolvek {

// The colours the monsters' vision and hearing cones are drawn in. HighContrast tells the cone states apart by
// brightness as well as hue, for players who cannot tell red from white or blue.
enum class ConePalette : int32_t { Default = 0, HighContrast = 1 };

}  // namespace tolvek
