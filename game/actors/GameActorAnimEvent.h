#pragma once

#include <functional>

#include "engine/anim/AnimEventReceiver.h"
#include "engine/core/Component.h"

namespace tolvek {

// Sits on an actor's model beside its Animator and turns the clips' marked frames into calls on the actor. Each
// callback is set by the actor that owns the model; a frame whose callback is unset does nothing.
class GameActorAnimEvent : public engine::Component, public engine::AnimEventReceiver {
 public:
  GameActorAnimEvent();

  std::function<void()> OnFireAttack1;
  std::function<void()> OnFireAttack2;
  std::function<void()> OnFireDead;
  std::function<void(int)> OnFireAttackCompleted;
  std::function<void()> OnFireSkill;
  std::function<void()> OnFireFootstep;

  void OnAttack1();
  void OnAttack2();
  void OnDead();
  void OnAttackCompleted(int index);
  void OnSkill();
  void OnFootstep();
};

}  // namespace tolvek
