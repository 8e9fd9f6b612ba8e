#pragma once

#include <string>

#include "engine/core/Component.h"
#include "game/actors/GameActorDamage.h"

namespace engine {
class GameObject;
}

namespace tolvek {

class GameActor;

// Where a spell caster's projectiles leave its model.
class GameEmitter : public engine::Component {
 public:
  virtual void Attack(GameActor* target, GameActorDamage damage) = 0;

 protected:
  // The template `key` as a new root object of the emitter's own scene (so it goes with the map), at the emitter
  // with the template's own rotation; null when the template does not load.
  engine::GameObject* Spawn(const std::string& key);
};

}  // namespace tolvek
