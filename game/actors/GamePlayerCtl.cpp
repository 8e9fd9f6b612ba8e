/*
 * Runs the player's movement modes, sneaking, stamina, health bar and incoming damage. Joystick
 * input selects walking or sprinting; LateUpdate then counts the timers down, spends or restores
 * stamina, turns a finished calm period into sneaking and looks for a target when none is held.
 * Awake connects the joystick, the attribute event and the animation callbacks, and OnDestroy
 * removes the first two. Sneaking, the ambush cooldown and the skill queue are tied together:
 * entering sneaking clears the cooldown and drops queued skills.
 */
#include "game/actors/GamePlayerCtl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/model/Material.h"
#include "engine/render/model/SkinnedMeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/actors/GameActorAnimEvent.h"
#include "game/actors/GameActorDisplay.h"
#include "game/actors/GameInnateManager.h"
#include "game/actors/GamePlayerAttr.h"
#include "game/actors/GamePlayerHealthy.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/actors/GameSkill.h"
#include "game/actors/GameValueManager.h"
#include "game/actors/GameplayJoystick.h"
#include "game/actors/detail/Truncate.h"
#include "game/core/EventManager.h"
#include "game/core/Log.h"
#include "game/core/Main.h"
#include "game/core/Vibration.h"
#include "game/level/Context.h"
#include "game/presentation/Audios.h"
#include "game/presentation/GameAudioManager.h"
#include "game/presentation/GameEffectManager.h"

namespace tolvek {

namespace {
void CountDown(float& value, float dt) {
  // The floor at zero gives the timers one finished value: 0.01 s left with a frame of 0.02 s ends
  // at 0, not at -0.01.
  if (value > 0.f) value = std::max(value - dt, 0.f);
}
}  // namespace

float GamePlayerCtl::PhysicalStrengthAtten() const {
  // The percentage shrinks the base rate before the fixed part comes off: a rate of 1 with 20 %
  // and a fixed 0.1 leaves 0.7 per second.
  return (1.f - GameValueManager::Percent(GameValueSource::ReducePhysicalStrengthConsume)) * _physicalStrengthAtten -
         GameValueManager::Fixed(GameValueSource::ReducePhysicalStrengthConsume);
}

float GamePlayerCtl::PhysicalStrengthRestore() const {
  return GameValueManager::Fixed(GameValueSource::BoostPhysicalStrengthRecovery) +
         (1.f + GameValueManager::Percent(GameValueSource::BoostPhysicalStrengthRecovery)) * _physicalStrengthRestore;
}

float GamePlayerCtl::MaxPhysicalStrength() const {
  return (1.f + GamePlayerSkillManager::Instance().PhysicalStrengthBoost()) * C_MAX_PHYSICAL_STRENGTH_BASE;
}

float GamePlayerCtl::GetSpeed(float baseSpeed) const {
  return GameValueManager::Fixed(GameValueSource::BoostSpeed) +
         baseSpeed * (1.f + GameValueManager::Percent(GameValueSource::BoostSpeed));
}

float GamePlayerCtl::GetMoveSpeed() const {
  GameActorDisplay* display = Display();
  return GetSpeed(display ? display->MoveSpeed : 1.5f);
}

float GamePlayerCtl::GetSprintSpeed() const { return GetSpeed(_sprintSpeed); }

// The pointer is shared, so damage the actor takes lands in the record that GamePlayerAttr heals
// and resets.
void GamePlayerCtl::SetupAttr() { SetBaseAttr(GamePlayerAttr::Instance().SharedBaseAttr()); }

void GamePlayerCtl::Awake() {
  GameActor::Awake();
  _meshRenderer = GetGameObject().GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
  // The player starts out sneaking, without the sound; this also clears the ambush cooldown, so
  // the first hit is an ambush.
  ShowSneaking(true);
  _physicalStrength = MaxPhysicalStrength();
  _healthy = Context::Instance().FindHealthyBar<GamePlayerHealthy>(true);
  if (GamePlayerHealthy* bar = _healthy.Get()) {
    bar->Target = &GetGameObject();
    bar->GetGameObject().SetActive(true);
    bar->UpdatePhysicalStrength(1.f, true);
  } else if (Main::HasSceneInstance()) {
    // A map loaded on its own (tools, tests) has no main scene and so no bar; in the game it is a content fault.
    Log::Error("GamePlayerCtl: no player bar (GamePlayerHealthy) under the root canvas; the player plays without one");
  }
  UpdateHeathly();
  // The joystick and animation callbacks go through a weak reference, so one that fires after the
  // player is gone does nothing.
  engine::Weak<GamePlayerCtl> self(this);
  if (GameplayJoystick* joystick = Context::Instance().UIJoystick.Get()) {
    joystick->OnTouchUp.Connect(this, [self] {
      if (GamePlayerCtl* p = self.Get()) p->OnJoystickTouchUp();
    });
  }
  // This listener captures the raw pointer, so OnDestroy has to remove it.
  EventManager::AddListener(GameEvent::GameplayPlayerAttrChenged, this,
                            [this](const EventParams& p) { OnPlayerAttrChanged(p); });
  if (GameActorDisplay* display = Display()) {
    if (GameActorAnimEvent* events = display->EventHandler.Get()) {
      events->OnFireFootstep = [self] {
        if (GamePlayerCtl* p = self.Get()) p->OnFootstep();
      };
      // The skill swing's hit frame fires the queued skill; without it a skill once started never ends.
      events->OnFireSkill = [self] {
        if (GamePlayerCtl* p = self.Get()) p->OnSkill();
      };
    }
  }
}

void GamePlayerCtl::OnDestroy() {
  if (GameplayJoystick* joystick = Context::Instance().UIJoystick.Get()) joystick->OnTouchUp.Disconnect(this);
  EventManager::RemoveListener(GameEvent::GameplayPlayerAttrChenged, this);
  // The bar lives in the main scene; it must not follow a player that is gone.
  if (GamePlayerHealthy* bar = _healthy.Get()) bar->Target.Reset();
}

void GamePlayerCtl::DoMove(engine::Vec3 destPos, int candition) {
  GameActor::DoMove(destPos, candition);
  GameActorDisplay* display = Display();
  if (!display) return;
  engine::Vec3 from = display->GetTransform().Position();
  // Height is left out so that the model turns but does not tilt on slopes.
  engine::Vec3 dir{destPos.x - from.x, 0.f, destPos.z - from.z};
  // A destination practically under the player gives no usable direction, so the old facing is
  // kept.
  if (dir.SqrLength() > 1e-8f) display->GetTransform().SetRotation(engine::Quat::LookRotation(dir.Normalized()));
}

void GamePlayerCtl::StopAttack() {
  GameActor::StopAttack();
  // The target is tested before it is cleared: stopping while one is still held keeps the fight
  // pose. OnAttackCompleted clears the target first and so gets the pose closed, unless the player
  // is sprinting.
  if (!_isSprint && !_target) CloseFightPose();
  _target.Reset();
}

void GamePlayerCtl::SneakingRunTo(engine::Vec3 destPos) {
  if (_isBlockedControl) return;
  // Leaving a sprint clears the calm timer so that StartSneak begins a full countdown. A player
  // who was already walking keeps the countdown that is running.
  if (_isSprint) _prepareSneakingTime = 0.f;
  _isSprint = false;
  StartSneak();
  RunTo(destPos, GetMoveSpeed());
}

void GamePlayerCtl::SprintTo(engine::Vec3 destPos) {
  if (_isBlockedControl) return;
  // The starting cost is charged once, when the sprint begins: 100 stamina drops to 90 at once,
  // and later calls in the same sprint add no further charge here.
  if (!_isSprint) {
    UpdatePhysicalStrength(C_START_SPRIENT_CONSUME);
    _isSprint = true;
  }
  // Sprinting breaks sneaking or cancels its countdown, except during the forced sneak after a
  // kill, which survives it.
  if ((_isSneaking || _prepareSneakingTime > 0.f) && _forceSneakingTime <= 0.f) CloseSneak();
  float speed = 0.f;
  if (_physicalStrength > 0.f) {
    speed = GetSprintSpeed();
    OpenFightPose();
  } else {
    // Without stamina the player moves at walking pace but still counts as sprinting, so stamina
    // does not recover until the stick is eased or released.
    speed = GetMoveSpeed();
  }
  RunTo(destPos, speed);
}

void GamePlayerCtl::OnJoystickTouchUp() {
  if (_isSprint) _prepareSneakingTime = 0.f;
  _isSprint = false;
  StartSneak();
  GameAudioManager::Instance().StopAudio(Audios::AU_COMMON_FOOTSTEP);
}

void GamePlayerCtl::StartSneak() {
  // Callers may repeat this while the stick is held; a running countdown must not start again, or
  // sneaking would never be reached.
  if (_isSneaking || _prepareSneakingTime > 0.f) return;
  _prepareSneakingTime = C_SNEAK_COUNTDOWN;
  EventManager::Notify(GameEvent::GameplayOpenSneaking, EventParams(C_SNEAK_COUNTDOWN));
}

void GamePlayerCtl::ShowSneaking(bool isMute) {
  _isSneaking = true;
  SetShadows(false);
  SetAlpha(0.5f);
  if (!isMute) GameAudioManager::Instance().PlaySound(Audios::AU_PLAYER_SKILL_SNEAKING);
  // Entering sneaking readies the next ambush and empties the skill queue.
  RefreshStunnedCD();
}

void GamePlayerCtl::CloseSneak() {
  _isSneaking = false;
  _prepareSneakingTime = 0.f;
  // Leaving sneaking ends the forced sneak as well, which makes the player audible and unfreezes
  // stamina.
  _forceSneakingTime = 0.f;
  SetAlpha(1.f);
  if (GamePlayerHealthy* bar = _healthy.Get()) bar->CloseForceSneakingTime();
  SetShadows(true);
  AddBuff(GameInnateManager::Instance().GetBuff(GameValueSource::BoostCloseSneakingDamage));
  EventManager::Notify(GameEvent::GameplayCloseSneaking);
}

void GamePlayerCtl::UpdatePhysicalStrength(float val) {
  // During the forced sneak neither spending nor recovery gets through, and that includes the
  // starting cost of a sprint.
  if (_forceSneakingTime > 0.f) return;
  float max = MaxPhysicalStrength();
  _physicalStrength = std::clamp(_physicalStrength + val, 0.f, max);
  if (GamePlayerHealthy* bar = _healthy.Get())
    bar->UpdatePhysicalStrength(max > 0.f ? _physicalStrength / max : 0.f, true);
}

void GamePlayerCtl::OpenFightPose() {
  _isFightPose = true;
  EventManager::Notify(GameEvent::GameplayOpenFightPose);
}

void GamePlayerCtl::CloseFightPose() {
  _isFightPose = false;
  EventManager::Notify(GameEvent::GameplayCloseFightPose, EventParams(_isSneaking));
}

void GamePlayerCtl::KilledMonster() {
  RefreshStunnedCD();
  ShowSneaking(false);
  _skillQueue.clear();
  // The base is 3 s; a boost of 50 % and a fixed 0.5 gives 0.5 + 1.5 × 3 = 5 s.
  _forceSneakingTime =
      GameValueManager::Fixed(GameValueSource::BoostForceSneakingDuration) +
      (1.f + GameValueManager::Percent(GameValueSource::BoostForceSneakingDuration)) * C_FORCE_SNEAKING_TIME;
  // Stamina is set directly because UpdatePhysicalStrength returns early once the forced sneak
  // time is running.
  _physicalStrength = MaxPhysicalStrength();
  if (GamePlayerHealthy* bar = _healthy.Get()) {
    bar->OpenForceSneakingTime(_forceSneakingTime);
    bar->UpdatePhysicalStrength(1.f, false);
  }
  AddBuff(GameInnateManager::Instance().GetBuff(GameValueSource::BoostComboKillDamage));
  EventManager::Notify(GameEvent::GameplayImmediatelySneaking);
  GameEffectManager::Instance().ShowEffect(GameEffectManager::P_KILL_TARGET, GetTransform().Position(), 3.f);
}

void GamePlayerCtl::UpdateHeathly() {
  GamePlayerHealthy* bar = _healthy.Get();
  if (!bar) return;
  bar->UpdateNormalHP(BaseAttr().GetNormalHPPercent(), BaseAttr().HP);
}

void GamePlayerCtl::OnFootstep() {
  GameAudioManager::Instance().PlaySoundAtVolume(Audios::AU_COMMON_FOOTSTEP, _isSneaking ? 0.5f : 1.f);
}

void GamePlayerCtl::RefreshStunnedCD() {
  Log::Debug("RefreshStunnedCD");
  // OnAttack1 reads a cooldown of zero as permission to ambush.
  _stunnedCD = 0.f;
  _skillQueue.clear();
  EventManager::Notify(GameEvent::GameplayRefreshStunnedCD);
}

void GamePlayerCtl::SetShadows(bool cast) {
  if (engine::SkinnedMeshRenderer* r = _meshRenderer.Get()) r->CastShadows = cast;
}

void GamePlayerCtl::SetAlpha(float alpha) {
  GameActorDisplay* display = Display();
  if (engine::Material* m = display ? display->Material() : nullptr) m->SetFloat(K_ALPHA, alpha);
}

void GamePlayerCtl::LateUpdate() {
  // A dead or stopped player keeps its timers and stamina as they are.
  if (IsDead() || IsStoped()) return;
  GameActor::LateUpdate();
  float dt = engine::Time::DeltaTime();
  CountDown(_stunnedCD, dt);
  CountDown(_currentCommonCD, dt);
  CountDown(_currentHandUpTime, dt);
  // The forced sneak is counted down before stamina is updated, so stamina moves again in the very
  // frame the time runs out.
  CountDown(_forceSneakingTime, dt);
  if (_isSprint) {
    UpdatePhysicalStrength(-dt * PhysicalStrengthAtten());
  } else {
    UpdatePhysicalStrength(dt * PhysicalStrengthRestore());
  }
  // A fight pose pauses the calm countdown without resetting it; it continues from the same value
  // once the pose closes.
  if (!_isSneaking && _prepareSneakingTime > 0.f && !_isFightPose) {
    _prepareSneakingTime -= dt;
    if (_prepareSneakingTime <= 0.f) ShowSneaking(false);
  }
  // A held target means an attack or skill is still playing. The next search waits until that
  // animation's callback, or StopAttack, lets the target go.
  if (!_target) SearchTarget();
}

void GamePlayerCtl::EnterPortal(std::function<void()> onCompleted) {
  GameActorDisplay* display = Display();
  if (!display) {
    // Nothing to narrow: the exit goes on at once rather than leaving the map without an end.
    if (onCompleted) onCompleted();
    return;
  }
  engine::Tween::Scale(display->GetTransform(), engine::Vec3{0.f, 5.f, 0.f}, 0.5f).OnComplete([onCompleted] {
    if (onCompleted) onCompleted();
  });
}

int64_t GamePlayerCtl::ReducedDamage(int64_t damage) {
  // Rounded as the revive's share is: a float percentage off by a hair must not cost a hit point.
  const double pct =
      std::round(static_cast<double>(GameValueManager::Percent(GameValueSource::ReduceDamage)) * 1e6) / 1e6;
  const double fixed = GameValueManager::Fixed(GameValueSource::ReduceDamage);
  const int64_t scaled = detail::TruncateToInt64(static_cast<double>(damage) * (1.0 - pct));
  // A fixed reduction larger than the hit would otherwise heal the player.
  return std::max<int64_t>(0, detail::SaturatingSub(scaled, detail::TruncateToInt64(fixed)));
}

void GamePlayerCtl::Hurt(GameActorDamage damage) {
  if (IsDead()) return;
  const int64_t reduced = ReducedDamage(damage.Damage);
  GameInnateManager& innates = GameInnateManager::Instance();
  GameActorAttr& attr = BaseAttr();
  // Lethality is judged on the reduced hit, so a blow that the reduction makes survivable does not
  // use up the revive.
  if (innates.HasAthanasy && reduced >= attr.HP) {
    innates.UsedAthanasy();
    // The table's percentage reads a hair short as a float (30 % → 0.29999998); that must not cost a hit point.
    const double share =
        std::round(static_cast<double>(GameValueManager::Percent(GameValueSource::Athanasy)) * 1e6) / 1e6;
    // The revive replaces the damage rather than following it: 30 % of a maximum of 200 leaves the
    // player at 60, however large the hit was.
    attr.HP = detail::TruncateToInt64(share * static_cast<double>(attr.MaxHP));
  } else if (!IsStoped()) {
    // A stopped player loses no hit points, though blood and vibration still follow.
    GameActor::Hurt(reduced);
  }
  if (GameActorDisplay* display = Display()) display->ShowBlood();
  UpdateHeathly();
  Vibration::Vibrate();
}

void GamePlayerCtl::Dead() {
  // The test must come before the base call, so that a second lethal hit does not stop the actors
  // again.
  if (IsDead()) return;
  GameActor::Dead();
  EventManager::Notify(GameEvent::GameplayStopAllActors);
}

void GamePlayerCtl::OnDead() { EventManager::Notify(GameEvent::GameplayPlayerDead, this); }

}  // namespace tolvek
