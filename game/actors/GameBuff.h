#pragma once

#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "game/data/LevelBuff.h"

namespace engine {
class GameObject;
}

namespace tolvek {

class GameActor;

// One running buff on one actor: its description and its two clocks. Owned by the actor's buff list.
class GameBuff {
 public:
  LevelBuff Config;                           // innate buffs carry their own copy with their own Value
  engine::Weak<GameActor> Attacker;           // empty for innate buffs
  std::function<void(GameBuff&)> OnInterval;  // set by the buff list
  engine::Weak<engine::GameObject> BuffEffect;

  static std::shared_ptr<GameBuff> Create(GameActor* attacker, LevelBuff buffData, engine::GameObject* effect);
  static std::shared_ptr<GameBuff> Create(LevelBuff buffData);

  bool IsOver() const { return _currentDurationTime >= Config.Duration; }
  // Advances both clocks by the frame's game time; triggers at most once (the excess carries over to the next
  // interval) and ends its effect once the duration has run out.
  void Tick();
  // The same with an explicit game-time step.
  void Tick(float dt);
  // Ends the visual effect, if any. The buff leaves its list separately.
  void Destroy();

  float CurrentIntervalTime() const { return _currentIntervalTime; }
  float CurrentDurationTime() const { return _currentDurationTime; }

 private:
  float _currentIntervalTime = 0.f;
  float _currentDurationTime = 0.f;
};

}  // namespace tolvek
