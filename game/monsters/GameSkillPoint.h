#pragma once

#include "engine/core/Component.h"

namespace tolvek {

// A skill shrine: the player's first contact closes control and opens the skill offer; control opens again when
// a selection completes. Single use.
class GameSkillPoint : public engine::Component {
 public:
  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace tolvek
