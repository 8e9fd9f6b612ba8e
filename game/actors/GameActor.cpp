/*
 * Drives an actor's movement, animation, damage and death. Awake finds the agent and model; orders
 * such as RunTo and Attack then set animator parameters, speed and destination, and LateUpdate
 * carries the movement on by overriding the agent's velocity each step. SetupSpeed is where the
 * time scale enters both movement and animation rate, so a changed scale needs a later call to it.
 * Agent, animator and display are weak references, checked at each use because they can disappear
 * before the actor.
 */
#include "game/actors/GameActor.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/model/Material.h"
#include "game/actors/GameActorAnimEvent.h"
#include "game/actors/GameActorDisplay.h"
#include "game/actors/GameBuff.h"
#include "game/actors/detail/Truncate.h"

namespace tolvek {

GameActor::GameActor()
    : _baseAttr(std::make_shared<GameActorAttr>()), _buffManager(std::make_unique<GameBuffManager>(this)) {}

GameActor::~GameActor() = default;

void GameActor::SetBaseAttr(std::shared_ptr<GameActorAttr> attr) {
  // Null is swapped for a fresh record, which keeps _baseAttr non-null; BaseAttr and Hurt
  // dereference it unchecked.
  _baseAttr = attr ? std::move(attr) : std::make_shared<GameActorAttr>();
}

void GameActor::Awake() {
  if (auto* agent = GetComponent<engine::NavMeshAgent>()) {
    _agent = agent;
    // Actors turn their model themselves and walk through one another's paths.
    agent->UpdateRotation = false;
  }
  // Attributes come before the display, so an override of SetupDisplay can already read them.
  SetupAttr();
  SetupDisplay();
}

void GameActor::SetupDisplay() {
  GameActorDisplay* display = GetGameObject().GetComponentInChildren<GameActorDisplay>(true);
  _display = display;
  if (display) SetupDisplay(display);
}

void GameActor::SetupDisplay(GameActorDisplay* display) {
  _display = display;
  if (!display) return;
  _animator = display->Animator.Get();
  // References set in content win; the model's own object is searched only when they are empty.
  if (!_animator) _animator = display->GetComponent<engine::Animator>();
  GameActorAnimEvent* events = display->EventHandler.Get();
  if (!events) events = display->GetComponent<GameActorAnimEvent>();
  if (!events) return;
  // Through the virtual slots, so a subclass's overrides get the frames; a weak self so a model that outlives
  // its actor calls nothing.
  engine::Weak<GameActor> self(this);
  events->OnFireAttack1 = [self] {
    if (GameActor* a = self.Get()) a->OnAttack1();
  };
  events->OnFireAttack2 = [self] {
    if (GameActor* a = self.Get()) a->OnAttack2();
  };
  events->OnFireDead = [self] {
    if (GameActor* a = self.Get()) a->OnDead();
  };
  events->OnFireAttackCompleted = [self](int index) {
    if (GameActor* a = self.Get()) a->OnAttackCompleted(index);
  };
}

void GameActor::AddBuff(std::shared_ptr<GameBuff> buff) { _buffManager->AddBuff(std::move(buff)); }

bool GameActor::IsMoving() const {
  engine::NavMeshAgent* agent = _agent.Get();
  if (!agent || !agent->IsActiveAndEnabled()) return false;
  // A path still being computed counts as moving. Otherwise LateUpdate would call StopMove, and
  // its ResetPath would drop the request just made.
  if (agent->PathPending()) return true;
  if (engine::Vec3::Distance(GetTransform().Position(), agent->Destination()) > agent->StoppingDistance) return true;
  return agent->Velocity() != engine::Vec3::Zero();
}

void GameActor::SetupSpeed(float speed) {
  _currentSpeed = _timeScale * speed;
  if (engine::Animator* animator = _animator.Get()) {
    // At time scale 1, speed 4 gives rate 2, speed 8 is capped from 4 to 2.5, and speed 1 is
    // raised from 0.5 to 1. At scale 0.5 the floor drops to 0.5, so slowed actors also animate
    // slowly.
    animator->Speed = std::max(std::min(_timeScale * speed * 0.5f, 2.5f), _timeScale);
  }
}

void GameActor::RestoreSpeed() {
  if (GameActorDisplay* display = _display.Get()) SetupSpeed(display->MoveSpeed);
}

void GameActor::StopMove() {
  if (engine::NavMeshAgent* agent = _agent.Get()) agent->ResetPath();
  SetAnimInt(K_MOVEMENT_SPEED, 0);
  RestoreSpeed();
}

void GameActor::Stop() {
  if (engine::NavMeshAgent* agent = _agent.Get()) agent->IsStopped = true;
  _isStoped = true;
  StopAttack();
  StopMove();
}

void GameActor::Idle() {
  StopAttack();
  StopMove();
}

void GameActor::StopAttack() { SetAnimInt(K_ATTACK, 0); }

void GameActor::Attack() {
  SetAnimInt(K_ATTACK, _attackIdx);
  if (GameActorDisplay* display = _display.Get()) SetupSpeed(display->AttackSpeed);
}

void GameActor::RunTo(engine::Vec3 destPos) {
  if (GameActorDisplay* display = _display.Get()) SetupSpeed(display->MoveSpeed);
  DoMove(destPos, C_ANIM_RUN);
}

void GameActor::RunTo(engine::Vec3 destPos, float speed) {
  SetupSpeed(speed);
  DoMove(destPos, C_ANIM_RUN);
}

void GameActor::DoMove(engine::Vec3 destPos, int candition) {
  SetAnimInt(K_MOVEMENT_SPEED, candition);
  if (engine::NavMeshAgent* agent = _agent.Get()) agent->SetDestination(destPos);
}

void GameActor::Hurt(GameActorDamage damage) {
  if (_isStoped) return;
  Hurt(damage.Damage);
}

void GameActor::Hurt(int64_t val) {
  float boost = _buffManager->HurtDamageBoost();
  // With a boost of 0.5, a hit of 20 costs 30. From 50 hit points that leaves 20; a hit of 40
  // costs 60, and the result is held at 0 and kills.
  int64_t lost = detail::TruncateToInt64(static_cast<double>((boost + 1.f) * static_cast<float>(val)));
  GameActorAttr& attr = *_baseAttr;
  attr.HP = std::max<int64_t>(detail::SaturatingSub(attr.HP, lost), 0);
  if (attr.HP <= 0) {
    StopAttack();
    StopMove();
    Dead();
  }
}

void GameActor::Dead() {
  // Further hits at 0 hit points come here again; the guard keeps the buffs from being destroyed
  // and the trigger from being set twice.
  if (_isDead) return;
  _isDead = true;
  _buffManager->Destroy();
  SetAnimTrigger(K_DEAD);
  // The scale is reset before RestoreSpeed reads it, so a slowed actor still dies at normal rate.
  _timeScale = 1.f;
  RestoreSpeed();
}

void GameActor::SetThroughColor(engine::Color color) {
  GameActorDisplay* display = _display.Get();
  if (engine::Material* material = display ? display->Material() : nullptr)
    material->SetColor("_SeeThroughColor", color);
}

void GameActor::SetTimeScale(float ts, float duration) {
  _timeScale = ts;
  _currentTimeScaleTime = 0.f;
  // A duration of 0 or less starts no countdown: the scale then holds until something else sets
  // it.
  _timeScaleDuration = duration;
}

void GameActor::LateUpdate() {
  if (_isStoped) return;
  if (_timeScaleDuration > 0.f) {
    // Tested before time is added, so the scale ends one step after the duration is reached: with
    // 0.5 seconds and steps of 0.25, on the third step.
    if (_currentTimeScaleTime >= _timeScaleDuration) {
      _timeScale = 1.f;
      RestoreSpeed();
      _timeScaleDuration = -1.f;
      _currentTimeScaleTime = 0.f;
    } else {
      _currentTimeScaleTime += engine::Time::DeltaTime();
    }
  }
  _buffManager->Tick();
  if (IsMoving()) {
    if (engine::NavMeshAgent* agent = _agent.Get()) {
      // Only the direction comes from the agent; the length is replaced by _currentSpeed. Buffs
      // tick first, so a speed they change counts in this same step.
      agent->SetVelocity(agent->DesiredVelocity().Normalized() * _currentSpeed);
    }
  } else {
    // Runs on every step at rest, not just on arrival, so StopMove has to stay harmless when
    // repeated.
    StopMove();
  }
}

void GameActor::SetAnimInt(const char* name, int value) {
  engine::Animator* animator = _animator.Get();
  // Models differ in their parameters; one the animator lacks is skipped.
  if (animator && animator->HasParameter(name)) animator->SetInteger(name, value);
}

void GameActor::SetAnimTrigger(const char* name) {
  engine::Animator* animator = _animator.Get();
  if (animator && animator->HasParameter(name)) animator->SetTrigger(name);
}

}  // namespace tolvek
