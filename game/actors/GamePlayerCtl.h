#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/actors/GameActor.h"
#include "game/core/EventParams.h"

namespace engine {
class Collider;
class GameObject;
class SkinnedMeshRenderer;
}  // namespace engine

namespace tolvek {

class GameMonsterCtl;
class GamePlayerHealthy;
class GameSkill;

// How the player attacks at the moment.
enum class GamePlayerState { NormalAttack, SkillAttack, DashAttack };

// The assassin: walks and sprints where the joystick points, slips into sneaking after three calm seconds (and
// after every kill, when it also force-sneaks: inaudible, stamina full and frozen), and pays for sprinting with
// stamina. The bars over its head show hit points, stamina and the force-sneak time.
class GamePlayerCtl : public GameActor {
 public:
  static constexpr float C_MAX_PHYSICAL_STRENGTH_BASE = 100.f;
  static constexpr float C_START_SPRIENT_CONSUME = -10.f;
  static constexpr float C_FORCE_SNEAKING_TIME = 3.f;
  static constexpr float C_SNEAK_COUNTDOWN = 3.f;  // seconds of calm before sneaking starts
  static constexpr const char* K_ALPHA = "_Alpha";

  using GameActor::Hurt;

  bool IsSprint() const { return _isSprint; }
  bool IsSneaking() const { return _isSneaking; }
  void SetSneaking(bool sneaking) { _isSneaking = sneaking; }
  bool IsFightPose() const { return _isFightPose; }
  float PrepareSneakingTime() const { return _prepareSneakingTime; }
  float ForceSneakingTime() const { return _forceSneakingTime; }
  float PhysicalStrength() const { return _physicalStrength; }
  float SkillCommonCD() const { return _skillCommonCD; }
  GamePlayerHealthy* Healthy() const { return _healthy.Get(); }
  bool IsBlockedControl() const { return _isBlockedControl; }
  void SetBlockedControl(bool blocked) { _isBlockedControl = blocked; }

  // Stamina spent per second of sprint and regained per second otherwise, after the innates.
  float PhysicalStrengthAtten() const;
  float PhysicalStrengthRestore() const;
  // (1 + the PhysicalStrengthBoost skill's value) × 100.
  float MaxPhysicalStrength() const;
  float GetMoveSpeed() const;
  float GetSprintSpeed() const;
  // Fixed(BoostSpeed) + baseSpeed × (1 + Percent(BoostSpeed)).
  float GetSpeed(float baseSpeed) const;
  bool CanBeTarget() const { return !_isOpenDashKill && !IsDead(); }
  bool CanBeHearing() const { return !_isOpenDashKill && !IsDead() && _forceSneakingTime <= 0.f; }

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

  void SetupAttr() override;
  void DoMove(engine::Vec3 destPos, int candition) override;
  void StopAttack() override;
  // A monster's hit: the ReduceDamage innate takes its share (never turning the hit into healing), an armed
  // revive absorbs a lethal one, and the blood shows either way.
  void Hurt(GameActorDamage damage) override;
  // Stops every actor once; the death is announced when its animation has played (OnDead).
  void Dead() override;
  void OnDead() override;
  // The hit left after the ReduceDamage innate: percentage first, then the fixed part; at least 0.
  static int64_t ReducedDamage(int64_t damage);

  // Combat: the assassin attacks whatever comes within reach; see the .cpp for the rules.
  void OnAttack1() override;
  void OnAttack2() override;
  void OnAttackCompleted(int index) override;
  void OnSkill();
  // ((1 + boosts) × ATK + fixed) × rate; the ambush adds its multiplier and innate, a sprint its innate.
  GameActorDamage GetBaseDamage(float rate, bool hasAmbus);
  void DamageOutput(GameMonsterCtl* monster, GameActorDamage damageData, bool hasStunned);
  void SkillDamageOutput(GameMonsterCtl* monster, const GameSkill& s, bool isMute);
  void HandleSequenceSkillQueue(GameMonsterCtl* monster, bool isMute);
  void CheckDashAttack(const std::vector<engine::Collider*>& targets);
  void DashToKill(GameMonsterCtl* target);
  void HandleDashKill(GameMonsterCtl* curTarget);
  void StopDashAttack();
  void DoSkill();
  void ShakeCamera();
  // A chain cut short (the map's end, a death) must not leave the slow motion's blur on the lasting camera.
  void Stop();

  GamePlayerState State() const { return _state; }
  int CurrentDashCount() const { return _currentDashCount; }
  bool IsOpenDashKill() const { return _isOpenDashKill; }
  float StunnedCD() const { return _stunnedCD; }
  GameActor* Target() const { return _target.Get(); }

  // Walks towards a world point (stick inside its inner zone).
  void SneakingRunTo(engine::Vec3 destPos);
  // Sprints towards a world point (stick beyond the inner zone).
  void SprintTo(engine::Vec3 destPos);
  void OnJoystickTouchUp();
  void StartSneak();
  void ShowSneaking(bool isMute);
  void CloseSneak();
  void UpdatePhysicalStrength(float val);
  void OpenFightPose();
  void CloseFightPose();
  void KilledMonster();
  void UpdateHeathly();
  void OnFootstep();
  // The next hit is an ambush again; pending sequence skills are dropped.
  void RefreshStunnedCD();
  // The portal exit: the model narrows to a vertical streak over 0.5 s, then `onCompleted` runs.
  void EnterPortal(std::function<void()> onCompleted);

 private:
  friend void RegisterActorComponents();

  void OnPlayerAttrChanged(const EventParams&) { UpdateHeathly(); }
  void SetShadows(bool cast);
  void SetAlpha(float alpha);
  void SearchTarget();
  void FaceTowards(engine::Vec3 point);
  void SetRadialBlur(bool open);

  bool _isSprint = false;
  float _skillCommonCD = 0.f;
  float _sprintSpeed = 5.f;
  float _dashRange = 3.f;
  float _attackSpaceTime = 0.3f;
  engine::Weak<engine::GameObject> _dashEff;
  uint32_t _targetMask = 0;
  uint32_t _obstacleMaks = 0;
  engine::Weak<engine::GameObject> _lookAt;
  float _currentHandUpTime = 0.f;
  int _currentDashCount = 0;
  bool _isOpenDashKill = false;
  engine::Weak<GamePlayerHealthy> _healthy;
  bool _isFoundEnemy = false;
  float _prepareSneakingTime = 0.f;
  engine::Weak<GameActor> _target;
  float _currentCommonCD = 0.f;
  bool _isBlockedControl = false;
  float _forceSneakingTime = 0.f;
  bool _isFightPose = false;
  std::vector<std::shared_ptr<GameSkill>> _skillQueue;
  std::map<int, bool> _dashKillRecord;
  GamePlayerState _state = GamePlayerState::NormalAttack;
  engine::Weak<engine::SkinnedMeshRenderer> _meshRenderer;
  bool _isSneaking = false;
  float _stunnedCDTime = 15.f;
  float _stunnedTime = 5.f;
  float _stunnedDamateMultiple = 5.f;
  float _stunnedCD = 0.f;
  float _physicalStrengthAtten = 1.f;
  float _physicalStrengthRestore = 1.f;
  bool _openAmbushDamage = false;
  float _physicalStrength = 0.f;
};

}  // namespace tolvek
