#pragma once

#include <cstdint>

namespace tolvek {

// What a pickup gives the player.
enum class GameEnvBuffEffect : int32_t { HPRecovery = 0, ATKBoost = 1 };

}  // namespace tolvek
