#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/actors/GameActorDamage.h"

namespace tolvek {

class GameActor;

// A homing arrow: a fixed step of _speed × the physics step each late step toward its target, through walls; it
// hits only its target's own object.
class GameArrow : public engine::Component {
 public:
  float _speed = 5.f;
  GameActorDamage _damage;
  engine::Weak<GameActor> _target;

  void Attack(GameActor* target, GameActorDamage damage);
  void Start() override;
  void LateUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  static constexpr engine::Vec3 _offset{0.f, 0.3f, 0.f};
};

}  // namespace tolvek
