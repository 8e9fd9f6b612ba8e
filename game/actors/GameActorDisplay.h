#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Material;
class SkinnedMeshRenderer;
}  // namespace engine

namespace tolvek {

class GameActorAnimEvent;

// The visual model of an actor, a child of the actor's root: its animator, its animation-event relay and the
// model's tuning. Monster models derive from it.
class GameActorDisplay : public engine::Component {
 public:
  engine::Weak<engine::Animator> Animator;
  engine::Weak<GameActorAnimEvent> EventHandler;
  float MoveSpeed = 1.5f;    // walking speed, world units per second
  float AttackSpeed = 2.f;   // speed value while attacking; drives the animation rate
  float AttackRange = 1.5f;  // melee reach of the player's actor

  // The material instance of the first skinned mesh renderer of the model (this object included); null when the
  // model has none. The renderer's own copy, so setting "_Alpha" on it fades this actor alone.
  engine::Material* Material();
  // Restarts the blood effect placed on the child "p_blood" (nothing without one).
  void ShowBlood();
  engine::GameObject* Blood() const { return _blood.Get(); }

  void Awake() override;

 private:
  engine::Weak<engine::SkinnedMeshRenderer> _material;  // the renderer whose material Material() hands out
  bool _materialLooked = false;
  engine::Weak<engine::GameObject> _blood;
};

}  // namespace tolvek
