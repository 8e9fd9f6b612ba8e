/*
 * An emitter that pairs an arrow's template key with its own Attack.
 */
#pragma once

#include <string>

#include "game/monsters/GameEmitter.h"

namespace tolvek {

class GameArrowEmitter : public GameEmitter {
 public:
  std::string _arrow;  // template key
  void Attack(GameActor* target, GameActorDamage damage) override;
};

}  // namespace tolvek
