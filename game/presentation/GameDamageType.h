#pragma once

#include <cstdint>

namespace tolvek {

// How a damage number is shown: Skill (a stunning or ambush hit) big and yellow, Normal smaller and white.
// Critical is shown by nothing yet.
enum class GameDamageType : int32_t { Normal = 0, Skill = 1, Critical = 2 };

}  // namespace tolvek
