/*
 * An emitter that pairs a fireball's template key with its own Attack.
 */
#pragma once

#include <string>

#include "game/monsters/GameEmitter.h"

namespace tolvek {

class GameFireballEmitter : public GameEmitter {
 public:
  std::string _fireball;  // template key
  void Attack(GameActor* target, GameActorDamage damage) override;
};

}  // namespace tolvek
