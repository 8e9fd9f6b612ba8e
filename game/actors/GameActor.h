#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/actors/GameActorAttr.h"
#include "game/actors/GameActorDamage.h"
#include "game/actors/GameBuffManager.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine

namespace tolvek {

class GameActorDisplay;
class GameBuff;

// Every creature of a map: the player's assassin and each monster. It moves by giving its navigation agent a
// destination and then imposing its own speed along the agent's desired direction every late step; speed and the
// model's animation rate pass through one per-actor time scale.
//
// Subclasses override Awake (the creation step) and LateUpdate, calling this base's version first. A subclass that
// overrides Hurt(GameActorDamage) should add `using GameActor::Hurt;` to keep Hurt(int64_t) in reach.
class GameActor : public engine::Component {
 public:
  static constexpr int C_ANIM_WALK = 1;
  static constexpr int C_ANIM_RUN = 2;
  static constexpr const char* K_MOVEMENT_SPEED = "Movement Speed";
  static constexpr const char* K_ATTACK = "Attack";
  static constexpr const char* K_DEAD = "Dead";

  GameActor();
  ~GameActor() override;

  GameActorAttr& BaseAttr() { return *_baseAttr; }
  const GameActorAttr& BaseAttr() const { return *_baseAttr; }
  // The record is shared: the player's actor takes the one that outlives the maps.
  void SetBaseAttr(std::shared_ptr<GameActorAttr> attr);
  const std::shared_ptr<GameActorAttr>& SharedBaseAttr() const { return _baseAttr; }

  bool IsDead() const { return _isDead; }
  bool IsStoped() const { return _isStoped; }
  bool IsMoving() const;
  float CurrentSpeed() const { return _currentSpeed; }
  float TimeScale() const { return _timeScale; }
  GameActorDisplay* Display() const { return _display.Get(); }
  engine::NavMeshAgent* Agent() const { return _agent.Get(); }
  engine::Animator* ActorAnimator() const { return _animator.Get(); }
  GameBuffManager& BuffManager() { return *_buffManager; }

  // The creation step: buff list, agent (no avoidance, no automatic rotation), then SetupAttr and SetupDisplay.
  void Awake() override;
  // Timed scale, buffs, then the imposed velocity (or the stop when arrived). Nothing once stopped.
  void LateUpdate() override;

  virtual void SetupAttr() {}
  virtual void SetupDisplay();
  virtual void SetupDisplay(GameActorDisplay* display);
  virtual void OnAttack1() {}
  virtual void OnAttack2() {}
  virtual void OnDead() {}
  virtual void OnAttackCompleted(int /*index*/) {}
  virtual void AddBuff(std::shared_ptr<GameBuff> buff);
  virtual void StopAttack();
  virtual void Attack();
  virtual void RunTo(engine::Vec3 destPos);
  virtual void RunTo(engine::Vec3 destPos, float speed);
  virtual void DoMove(engine::Vec3 destPos, int candition);
  // A stopped actor takes no damage.
  virtual void Hurt(GameActorDamage damage);
  virtual void Dead();

  // _currentSpeed = time scale × speed; animation rate = max(min(ts × speed × 0.5, 2.5), ts).
  void SetupSpeed(float speed);
  void RestoreSpeed();
  void StopMove();
  // Freezes the actor for good: no steps, no damage, the agent stopped.
  void Stop();
  void Idle();
  // Takes `val` hit points, raised by HurtDamageBoost buffs; dies at 0.
  void Hurt(int64_t val);
  void SetThroughColor(engine::Color color);
  // Reaches speed and animation rate at the next SetupSpeed, not at once.
  void SetTimeScale(float ts, float duration);
  void RestoreTimeScale() { _timeScale = 1.f; }

 protected:
  void SetAnimInt(const char* name, int value);
  void SetAnimTrigger(const char* name);

  std::shared_ptr<GameActorAttr> _baseAttr;
  engine::Weak<engine::Animator> _animator;
  bool _isDead = false;
  float _currentSpeed = 0.f;
  bool _isStoped = false;
  float _timeScaleDuration = -1.f;
  float _currentTimeScaleTime = 0.f;
  float _timeScale = 1.f;
  std::unique_ptr<GameBuffManager> _buffManager;
  engine::Weak<GameActorDisplay> _display;
  engine::Weak<engine::NavMeshAgent> _agent;
  int _attackIdx = 1;
};

}  // namespace tolvek
