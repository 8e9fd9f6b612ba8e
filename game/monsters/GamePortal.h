#pragma once

#include "engine/core/Component.h"

namespace tolvek {

// The exit of a map: the player walking in ends the map (the gameplay controller plays the exit). It stays
// active; only the player's contact counts.
class GamePortal : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace tolvek
