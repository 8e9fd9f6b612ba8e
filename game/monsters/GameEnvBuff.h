#pragma once

#include "engine/core/Component.h"
#include "game/monsters/GameEnvBuffEffect.h"

namespace tolvek {

// A pickup: the player's contact takes it. HPRecovery heals that fraction of the maximum health (never above the
// maximum); ATKBoost raises the run's attack by that fraction (until the run ends, as every attribute of a run).
class GameEnvBuff : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;

  GameEnvBuffEffect BuffType() const { return _buffType; }
  float BuffPercent() const { return _buffPercent; }

 private:
  friend void RegisterLevelObjectComponents();

  GameEnvBuffEffect _buffType = GameEnvBuffEffect::HPRecovery;
  float _buffPercent = 0.f;  // 0 to 1
  bool _taken = false;
};

}  // namespace tolvek
