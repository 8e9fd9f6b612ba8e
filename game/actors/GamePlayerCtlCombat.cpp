// The assassin's fight: it attacks whatever comes within reach and in clear sight, an ambush when the cooldown is
// clear (multiplied damage, a stun, the skills unleashed), and with Shadowstep chains dash-kills in slow motion.
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "game/actors/GameActorDisplay.h"
#include "game/actors/GameBuff.h"
#include "game/actors/GamePlayerCtl.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/actors/GameSkill.h"
#include "game/actors/GameValueManager.h"
#include "game/actors/detail/Truncate.h"
#include "game/core/EventManager.h"
#include "game/core/Log.h"
#include "game/core/Vibration.h"
#include "game/level/GameTimeMaster.h"
#include "game/monsters/GameMonsterCtl.h"
#include "game/presentation/Audios.h"
#include "game/presentation/GameAudioManager.h"
#include "game/presentation/GameDamageDisplayManager.h"
#include "game/presentation/GameEffectManager.h"
#include "game/presentation/GamePostProcessing.h"
#include "game/presentation/GamePostProcessingRadialBlur.h"

namespace tolvek {

namespace {
// Looks only at the collider's own object and gives null when no monster component sits there, so
// callers must test the result.
GameMonsterCtl* MonsterOf(engine::Collider* c) {
  return c ? c->GetGameObject().GetComponent<GameMonsterCtl>() : nullptr;
}
constexpr float C_DASH_TIME_SCALE = 0.3f;
constexpr float C_DASH_TIME_SECONDS = 0.2f;
}  // namespace

void GamePlayerCtl::FaceTowards(engine::Vec3 point) {
  GameActorDisplay* display = Display();
  if (!display) return;
  engine::Vec3 d = point - GetTransform().Position();
  // Only the horizontal direction counts, which keeps the model upright when the point is higher
  // or lower.
  d.y = 0.f;
  if (d.Length() < 1e-4f) return;
  // The angle is measured from the z axis: a point straight along +x gives atan2(1, 0), a yaw of
  // 90 degrees.
  const float yaw = std::atan2(d.x, d.z) * 180.f / 3.14159265f;
  display->GetTransform().SetRotation(engine::Quat::Euler(0.f, yaw, 0.f));
}

// Only while no attack runs: the first monster the query returns that is alive, not fleeing and in clear sight.
void GamePlayerCtl::SearchTarget() {
  GameActorDisplay* display = Display();
  const float radius = _state == GamePlayerState::DashAttack ? _dashRange : (display ? display->AttackRange : 1.5f);
  const engine::Vec3 at = GetTransform().Position();
  std::vector<engine::Collider*> found = engine::Physics::OverlapSphere(at, radius, _targetMask);
  // During a dash chain the search belongs to CheckDashAttack, which makes no line-of-sight test
  // and decides itself when the chain ends.
  if (_state == GamePlayerState::DashAttack) {
    CheckDashAttack(found);
    return;
  }
  _isFoundEnemy = false;
  for (engine::Collider* c : found) {
    GameMonsterCtl* monster = MonsterOf(c);
    if (!monster || !monster->CanBeTarget()) continue;
    engine::Vec3 to = monster->GetTransform().Position() - at;
    const float distance = to.Length();
    // The ray ends at the monster, so an obstacle behind it does not hide it. At almost no
    // distance the test is skipped, as the direction could not be normalised.
    if (distance > 1e-4f && engine::Physics::Raycast(at, to * (1.f / distance), distance, _obstacleMaks)) continue;
    _isFoundEnemy = true;
    // Queued skills go before a normal swing once the common cooldown is clear. While it still
    // runs, the normal swing gets its turn.
    if (_currentCommonCD <= 0.f && (!_skillQueue.empty() || _currentDashCount > 0)) {
      _state = GamePlayerState::SkillAttack;
      // OnSkill reads this target at the hit frame, and holding it keeps LateUpdate from searching
      // again meanwhile.
      _target = monster;
      DoSkill();
      OpenFightPose();
    } else if (_currentHandUpTime <= 0.f) {
      Attack();
      OpenFightPose();
      _target = monster;
      _state = GamePlayerState::NormalAttack;
      FaceTowards(monster->GetTransform().Position());
      // Spaces out the normal swings: with 0.3 s the next one cannot start sooner, even if the
      // animation is over.
      _currentHandUpTime = _attackSpaceTime;
    }
    // The first monster that qualifies settles the search, even if both cooldowns hold the attack
    // back. StopAttack is thus not reached while an enemy is in reach and sight.
    return;
  }
  StopAttack();
}

void GamePlayerCtl::DoSkill() {
  // The flag stays set until OnSkill clears it at the hit frame.
  if (engine::Animator* a = ActorAnimator()) a->SetBool("Skill", true);
}

void GamePlayerCtl::OnAttackCompleted(int /*index*/) {
  // The target has to go first, because StopAttack closes the fight pose only when none is held.
  _target.Reset();
  _openAmbushDamage = false;
  StopAttack();
}

void GamePlayerCtl::OnAttack2() { GameAudioManager::Instance().PlaySound(Audios::AU_PLAYER_SKILL_ATTACK); }

void GamePlayerCtl::OnAttack1() {
  auto* monster = dynamic_cast<GameMonsterCtl*>(_target.Get());
  // The monster may have died or vanished between the start of the swing and its hit frame.
  if (!monster || monster->IsDead()) return;
  // Sneaking ends before the damage is worked out, so the buff for leaving it is already added.
  // The ambush cooldown is not affected by this.
  if (_isSneaking) CloseSneak();
  const bool ambush = _stunnedCD <= 0.f;
  GamePlayerSkillManager& skills = GamePlayerSkillManager::Instance();
  if (ambush) {
    GameAudioManager::Instance().PlaySound(Audios::AU_PLAYER_SKILL_AMBUSH);
    _openAmbushDamage = true;
    if (GameActorDisplay* display = Display()) {
      GameEffectManager::Instance().ShowEffect("p_ambush", engine::Vec3{}, 1.f, &display->GetTransform());
    }
    ShakeCamera();
    // Replaces whatever was left in the queue; the skills then fire one by one through OnSkill,
    // unless a dash chain is about to start.
    _skillQueue = skills.GetSequeceSkills();
    for (GameSkillType type : {GameSkillType::Shadowstep, GameSkillType::DeathMark}) {
      std::shared_ptr<GameSkill> skill = skills.FindSkill(type);
      if (!skill) continue;
      if (type == GameSkillType::DeathMark) {
        SkillDamageOutput(monster, *skill, false);
      } else if (!_isOpenDashKill) {
        _dashKillRecord.clear();
        _state = GamePlayerState::DashAttack;
        const LevelSkillValue* value = skill->GetValue();
        // The skill's value is the number of dashes. With no value row the count is 0, and the
        // next search closes the chain.
        _currentDashCount = value ? static_cast<int>(value->Value) : 0;
        // The monster struck now is marked so that the chain moves on to others.
        _dashKillRecord[static_cast<int>(monster->GetGameObject().Id().index)] = true;
        // With another living monster in dash range the queued skills are spent on the current one
        // at once, without their sounds, because searches in the dash state do not play queued
        // skills. One such neighbour is enough, hence the break.
        for (engine::Collider* c : engine::Physics::OverlapSphere(GetTransform().Position(), _dashRange, _targetMask)) {
          GameMonsterCtl* other = MonsterOf(c);
          if (!other || other == monster || other->IsDead()) continue;
          Log::Debug("快速打完技能");
          Log::Debug("开启瞬杀：" + std::to_string(_currentDashCount) + "次");
          while (!_skillQueue.empty()) HandleSequenceSkillQueue(monster, true);
          break;
        }
        EventManager::Notify(GameEvent::GameplayUseSkill, GameSkillType::Shadowstep);
      }
    }
  }
  // A plain swing deals half of the base damage. The last argument makes an ambush stun the
  // monster and start the cooldown.
  DamageOutput(monster, GetBaseDamage(0.5f, _openAmbushDamage), ambush);
  HandleDashKill(monster);
  GameAudioManager::Instance().PlaySound(Audios::AU_PLAYER_SKILL_ATTACK);
  Vibration::Vibrate();
}

GameActorDamage GamePlayerCtl::GetBaseDamage(float rate, bool hasAmbus) {
  // Boosts are added together, not multiplied. With an attack of 100, the default ambush multiple
  // of 5 and no other boosts, the damage is (5 + 1) × 100 = 600, and a rate of 0.5 makes it 300. A
  // sprint boost of 0.5 on top gives 650, then 325.
  float boost = BuffManager().DamageBoost();
  float fixed = 0.f;
  if (hasAmbus) {
    boost += GameValueManager::Percent(GameValueSource::BoostAmbushDamage) +
             GamePlayerSkillManager::Instance().AmbusDMGBoost() + _stunnedDamateMultiple;
    fixed = GameValueManager::Fixed(GameValueSource::BoostAmbushDamage);
  }
  if (_isSprint) {
    boost += GameValueManager::Percent(GameValueSource::BoostSprintDamage);
    fixed += GameValueManager::Fixed(GameValueSource::BoostSprintDamage);
  }
  // 64-bit all the way: an attack past 2^31 must not wrap.
  const int64_t a = detail::TruncateToInt64(static_cast<double>((boost + 1.f) * static_cast<float>(BaseAttr().ATK)));
  const int64_t b = detail::TruncateToInt64(fixed);
  const int64_t damage =
      detail::TruncateToInt64(static_cast<double>(static_cast<float>(detail::SaturatingAdd(a, b)) * rate));
  Log::Debug("输出：" + std::to_string(damage) + ", 伤害比例：" + std::to_string(rate) +
             "倍, 攻击: " + std::to_string(BaseAttr().ATK) + ", 是否伏击：" + (hasAmbus ? "是" : "否") +
             ", 伏击伤害提升：" + std::to_string(hasAmbus ? boost : 0.f) + "倍");
  return GameActorDamage{damage, false};
}

void GamePlayerCtl::DamageOutput(GameMonsterCtl* monster, GameActorDamage damageData, bool hasStunned) {
  if (!monster) return;
  monster->Hurt(damageData);
  // A monster killed by the hit gets no stun and no damage text, and the ambush cooldown is not
  // started here.
  if (monster->IsDead()) return;
  GameDamageType type = GameDamageType::Normal;
  if (hasStunned) {
    monster->Stunned(_stunnedTime);
    _stunnedCD = _stunnedCDTime;
    EventManager::Notify(GameEvent::GameplayStunnedCD, _stunnedCDTime);
    type = GameDamageType::Skill;
  } else if (_openAmbushDamage) {
    type = GameDamageType::Skill;
  } else {
    // An ordinary hit makes the monster turn to the player; ambush and skill hits during an ambush
    // do not.
    monster->LookAt(&GetTransform(), 0.f);
  }
  if (GameDamageDisplayManager::HasSceneInstance()) {
    GameDamageDisplayManager::Instance().ShowDamageText(type, &monster->GetTransform(), damageData.Damage);
  }
}

void GamePlayerCtl::SkillDamageOutput(GameMonsterCtl* monster, const GameSkill& s, bool isMute) {
  if (!monster) return;
  // The buff comes before the value check, so a skill without a value row can still apply its buff
  // and then ends.
  if (const LevelBuff* buff = s.GetBuff(); buff && !monster->IsDead()) {
    monster->AddBuff(GameBuff::Create(this, *buff, nullptr));
  }
  const LevelSkillValue* value = s.GetValue();
  const float sprintPct = _isSprint ? GameValueManager::Percent(GameValueSource::BoostSprintDamage) : 0.f;
  const float sprintFixed = _isSprint ? GameValueManager::Fixed(GameValueSource::BoostSprintDamage) : 0.f;
  if (!value) return;
  ShakeCamera();
  // The use is announced before the damage is known, so a lightning strike that misses still
  // counts as used.
  EventManager::Notify(GameEvent::GameplayUseSkill, s.Type);
  if (!isMute && s.Config) GameAudioManager::Instance().PlaySound(s.Config->AudioName);
  const std::string effect = s.Config ? s.Config->EffectAssetName : std::string();
  switch (s.Type) {
    case GameSkillType::Backstab:
    case GameSkillType::Dissever:
    case GameSkillType::ClawAttack:
    case GameSkillType::Thriller:
      if (GameActorDisplay* display = Display()) {
        GameEffectManager::Instance().ShowEffect(effect, engine::Vec3{}, 1.f, &display->GetTransform());
      }
      break;
    case GameSkillType::LightningStrike:
      // Half the strikes miss.
      if (engine::Random::Value() > 0.5f) return;
      GameEffectManager::Instance().ShowEffect(effect, monster->GetTransform().Position(), 2.f);
      break;
    default:
      break;
  }
  // The skill's value is a share of the attack on top of the full attack: 0.5 with an attack of
  // 100 and no other boosts deals 150. Ambush boosts play no part here.
  const float boost = BuffManager().DamageBoost() + sprintPct + value->Value + 1.f;
  const int64_t damage =
      detail::SaturatingAdd(detail::TruncateToInt64(static_cast<double>(boost * static_cast<float>(BaseAttr().ATK))),
                            detail::TruncateToInt64(sprintFixed));
  if (damage < 1) return;
  Log::Debug("技能" + value->Name + ", 造成伤害" + std::to_string(damage));
  // Passing false means a skill hit neither stuns nor starts the ambush cooldown.
  DamageOutput(monster, GameActorDamage{damage, false}, false);
}

void GamePlayerCtl::HandleSequenceSkillQueue(GameMonsterCtl* monster, bool isMute) {
  if (_skillQueue.empty()) return;
  std::shared_ptr<GameSkill> skill = _skillQueue.front();
  // The skill leaves the queue before it strikes, since its effects may lead to the queue being
  // cleared. Removing one entry per call is also what ends the loops that drain the queue.
  _skillQueue.erase(_skillQueue.begin());
  _currentCommonCD = _skillCommonCD;
  if (skill) SkillDamageOutput(monster, *skill, isMute);
}

void GamePlayerCtl::OnSkill() {
  auto* monster = dynamic_cast<GameMonsterCtl*>(_target.Get());
  if (!_target) return;
  _currentCommonCD = _skillCommonCD;
  HandleSequenceSkillQueue(monster, false);
  if (engine::Animator* a = ActorAnimator()) a->SetBool("Skill", false);
  // Letting the target go allows LateUpdate to search again, which picks up the next queued skill.
  _target.Reset();
}

void GamePlayerCtl::CheckDashAttack(const std::vector<engine::Collider*>& targets) {
  if (_currentDashCount < 0) return;
  // A count of 3 allows three dashes, 3 to 2 to 1 to 0; the search after the third one ends the
  // chain here.
  if (_currentDashCount == 0) {
    StopDashAttack();
    return;
  }
  for (engine::Collider* c : targets) {
    GameMonsterCtl* monster = MonsterOf(c);
    if (!monster || !monster->CanBeTarget()) continue;
    const int id = static_cast<int>(monster->GetGameObject().Id().index);
    // Within one chain a monster is dashed at only once, until a kill renews the record.
    if (_dashKillRecord.contains(id)) continue;
    RefreshStunnedCD();
    Attack();
    _dashKillRecord[id] = true;
    FaceTowards(monster->GetTransform().Position());
    _isOpenDashKill = true;
    // The joystick stays blocked across the whole chain; StopDashAttack gives control back.
    _isBlockedControl = true;
    _target = monster;
    // RefreshStunnedCD above has just cleared the cooldown. It is set to full again so that
    // OnAttack1 does not treat this swing as a new ambush; the dash hit brings its own ambush
    // damage.
    _stunnedCD = _stunnedCDTime;
    --_currentDashCount;
    if (GameTimeMaster::HasSceneInstance())
      GameTimeMaster::Instance().SlowDownTime(C_DASH_TIME_SCALE, C_DASH_TIME_SECONDS);
    SetRadialBlur(true);
    EventManager::Notify(GameEvent::GameplayDashTime);
    return;
  }
  Log::Debug("没有可以瞬杀敌人，停止");
  StopDashAttack();
}

void GamePlayerCtl::HandleDashKill(GameMonsterCtl* curTarget) {
  if (!_isOpenDashKill) return;
  // Runs at the hit frame, after the swing's own damage. The flag is cleared only afterwards, so
  // the player cannot be targeted or heard during the strike.
  DashToKill(curTarget);
  _isOpenDashKill = false;
}

void GamePlayerCtl::DashToKill(GameMonsterCtl* target) {
  if (!target) return;
  if (engine::NavMeshAgent* agent = Agent()) {
    // The old path is dropped before the jump, so the agent does not walk back towards its former
    // destination.
    agent->ResetPath();
    agent->Warp(target->GetTransform().Position());
  }
  if (engine::GameObject* eff = _dashEff.Get()) {
    // Switching the object off and on restarts the effect when it is still showing from the
    // previous dash.
    eff->SetActive(false);
    eff->SetActive(true);
  }
  GameAudioManager::Instance().PlaySound(Audios::AU_PLAYER_SKILL_SHADOWSTEP);
  GamePlayerSkillManager& skills = GamePlayerSkillManager::Instance();
  _skillQueue = skills.GetSequeceSkills();
  while (!_skillQueue.empty()) HandleSequenceSkillQueue(target, true);
  // Skills land first, then the full-rate ambush hit, twice the rate of the swing. Whether the
  // target is dead is read after both.
  DamageOutput(target, GetBaseDamage(1.f, true), true);
  for (const std::shared_ptr<GameSkill>& skill : skills.GetParallelSkills()) {
    EventManager::Notify(GameEvent::GameplayUseSkill, skill->Type);
    if (skill->Type == GameSkillType::DeathMark) {
      SkillDamageOutput(target, *skill, false);
    } else if (skill->Type == GameSkillType::Shadowstep && target->IsDead()) {
      // A kill renews the chain: the record is emptied and the count goes back to the full value,
      // so with a value of 3 and one dash left there are 3 again. The dead monster is marked at
      // once.
      _dashKillRecord.clear();
      const LevelSkillValue* value = skill->GetValue();
      _currentDashCount = value ? static_cast<int>(value->Value) : 0;
      _state = GamePlayerState::DashAttack;
      _dashKillRecord[static_cast<int>(target->GetGameObject().Id().index)] = true;
    }
  }
  // A kill readies the next ambush and empties the queue, while a survivor costs the full
  // cooldown.
  if (target->IsDead()) {
    RefreshStunnedCD();
  } else {
    _stunnedCD = _stunnedCDTime;
  }
}

void GamePlayerCtl::StopDashAttack() {
  // Takes back what CheckDashAttack switched on. Without the state change, searches would keep
  // using the dash range, and without the unblocking, the stick would stay dead.
  _currentDashCount = 0;
  _isOpenDashKill = false;
  _isBlockedControl = false;
  _state = GamePlayerState::NormalAttack;
  SetRadialBlur(false);
  CloseFightPose();
}

void GamePlayerCtl::SetRadialBlur(bool open) {
  if (!GamePostProcessing::HasSceneInstance()) return;
  GamePostProcessing& post = GamePostProcessing::Instance();
  if (open) {
    if (auto* blur = post.Open<GamePostProcessingRadialBlur>()) blur->SetLookAt(&GetTransform());
  } else {
    post.Close<GamePostProcessingRadialBlur>();
  }
}

void GamePlayerCtl::Stop() {
  // The chain is closed before the base class stops the actor. The flag is tested too, because a
  // strike can be pending outside the dash state.
  if (_state == GamePlayerState::DashAttack || _isOpenDashKill) StopDashAttack();
  GameActor::Stop();
}

void GamePlayerCtl::ShakeCamera() {
  engine::GameObject* anchor = _lookAt.Get();
  if (!anchor) return;
  // An earlier shake is ended first, so that two of them do not move the anchor at the same time.
  engine::Tween::KillByTarget(&anchor->GetTransform());
  engine::Tween::ShakePosition(anchor->GetTransform(), 0.1f, 1.f, 10, 180.f, true, false);
}

}  // namespace tolvek
