#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace tolvek {

// A jump pad: throws the player in an arc (height 2, one hop, 2 s) onto the landing point with control off
// meanwhile, and pulses. No cooldown: a contact during a jump starts another.
class GameJumpPoint : public engine::Component {
 public:
  static constexpr float C_JUMP_POWER = 2.f;
  static constexpr float C_JUMP_SECONDS = 2.f;

  void OnTriggerEnter(engine::Collider& other) override;

 private:
  friend void RegisterLevelObjectComponents();

  engine::Weak<engine::Transform> _jumpPoint;
};

}  // namespace tolvek
