#pragma once

#include <cstdint>

namespace tolvek {

// Melee hurts the player directly; a spell caster fires through the first emitter of its model.
enum class MonsterAttackMode : int32_t { Melee = 0, SpellCaster = 1 };

}  // namespace tolvek
