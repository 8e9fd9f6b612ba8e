#pragma once

#include <cstdint>

namespace tolvek {

// One hit, passed by copy.
struct GameActorDamage {
  int64_t Damage = 0;        // hit points before the receiver's own modifiers
  bool IsHideBlood = false;  // debuff ticks play no blood effect
};

}  // namespace tolvek
