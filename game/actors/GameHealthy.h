#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace tolvek {

// A UI bar that follows a creature on screen: every late step it stands at the creature's screen position plus
// Offset (x and y in screen pixels). Base of the player's and the monsters' health bars.
class GameHealthy : public engine::Component {
 public:
  engine::Weak<engine::GameObject> Target;
  engine::Vec3 Offset{0.f, 100.f, 0.f};

  void LateUpdate() override;
};

}  // namespace tolvek
