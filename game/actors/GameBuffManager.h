#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/data/GameBuffEffectType.h"

namespace engine {
class GameObject;
}

namespace tolvek {

class GameActor;
class GameBuff;

// The buff list of one actor: at most one buff per Id, in order of addition, ticked once per frame by the owner's
// late step.
class GameBuffManager {
 public:
  explicit GameBuffManager(GameActor* actor);

  // Adds the buff, replacing one of the same Id (whose effect ends, unless the effect service handed the new buff
  // the very same object). Null is ignored; a dead owner takes no buff and loses the ones it had.
  void AddBuff(std::shared_ptr<GameBuff> buff);
  // Sum of the Values of the buffs of that effect type, buffs and debuffs alike; 0 for none.
  float GetValue(GameBuffEffectType type) const;
  float HurtDamageBoost() const { return GetValue(GameBuffEffectType::HurtDamageBoost); }
  float DamageBoost() const { return GetValue(GameBuffEffectType::DamageBoost); }
  // Ticks every buff, then drops the ones that are over. A trigger may kill the owner (emptying the list) or add
  // buffs; both end the walk safely.
  void Tick();
  // Ends every buff and its effect and empties the list (the owner died).
  void Destroy();

  void OnBuffTrigger(GameBuff& buff);
  void HandleDebuff(GameBuff& buff);
  void HandleBuff(GameBuff& buff);

  const std::vector<std::shared_ptr<GameBuff>>& Buffs() const { return _buffs; }

 private:
  engine::Weak<GameActor> _owner;
  std::vector<std::shared_ptr<GameBuff>> _buffs;
};

}  // namespace tolvek
