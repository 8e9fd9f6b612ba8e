#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class GameObject;
class Transform;
}  // namespace engine

namespace tolvek {

// One coin of a burst: once given a target it chases it, faster every frame, and reports when it touches the
// player. Its trigger collider starts disabled and is switched on with the first target, so a coin still jumping
// out of the body cannot be collected.
class GameCoin : public engine::Component {
 public:
  std::function<void()> OnPicked;
  // Called when the coin goes without having been picked (its map unloaded under it); the burst uses it so that
  // a cut burst still pays.
  std::function<void()> OnLost;

  engine::Transform* Target() const;
  void SetTarget(engine::Transform* target);
  bool IsPicked() const { return _picked; }
  float Speed() const { return _speed; }

  void LateUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnDestroy() override;

 private:
  friend void RegisterActorComponents();

  engine::Weak<engine::GameObject> _target;
  bool _hadTarget = false;
  bool _picked = false;
  engine::Vec3 _offset{0.f, 0.1f, 0.f};
  float _speed = 10.f;
};

}  // namespace tolvek
