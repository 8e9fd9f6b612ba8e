#pragma once

#include <cstdint>

namespace engine {
class Engine;
}

namespace tolvek {

// A hash of the state a replay must repeat: the clocks, the random generator, every object's name, active flag
// and world pose, every actor's hit points, death, speed and buffs, every monster's state machine (state, patrol
// step, alert, search, stun and hand-up timers, its current action, what its cones see), and the player's gold. Floats
// are hashed by their bits, so two runs agree only when they agree bit for bit.
class RunDigest {
 public:
  static uint64_t Of(engine::Engine& engine);
};

}  // namespace tolvek
