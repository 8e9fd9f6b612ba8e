#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/actors/GameActorDamage.h"

namespace tolvek {

class GameActor;

// A homing fireball; on hitting its target it bursts into its explosion at half size for 2 s.
class GameFireball : public engine::Component {
 public:
  static constexpr float C_EXPLOSION_SCALE = 0.5f;
  static constexpr float C_EXPLOSION_LIFE = 2.f;

  std::string _explosion;  // template key
  float _speed = 5.f;
  engine::Weak<GameActor> _target;
  GameActorDamage _damage;

  void Attack(GameActor* target, GameActorDamage damage);
  void Start() override;
  void LateUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  static constexpr engine::Vec3 _offset{0.f, 0.3f, 0.f};
};

}  // namespace tolvek
