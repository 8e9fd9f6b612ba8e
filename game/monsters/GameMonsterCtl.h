#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/core/Transform.h"
#include "game/actors/GameActor.h"
#include "game/monsters/MonsterAlertData.h"
#include "game/monsters/MonsterBasicAction.h"
#include "game/monsters/MonsterPartol.h"
#include "game/monsters/MonsterRunAwayInfo.h"
#include "game/monsters/MonsterState.h"
#include "game/presentation/GameConePalette.h"

namespace engine {
class GameObject;
}

namespace tolvek {

class FieldOfView;
class GameMonsterDisplay;
class GameMonsterHealthy;
class GameMonsterMark;
class GamePlayerCtl;
struct MonsterConfig;

// A monster of a map: an actor with a state machine run every late step. It watches through its vision cone and
// listens through its hearing cone, alerts the others over the bus, attacks, and otherwise walks its patrol; it can
// be hurt, stunned and killed, and the boss flees to its runaway points as its health falls.
//
// The object is named with the monster id of the map's table; a monster without a configuration or without a model
// removes itself at creation and posts nothing.
class GameMonsterCtl : public GameActor {
 public:
  using GameActor::Hurt;
  static constexpr int C_BOSS_ID = 99;
  static constexpr const char* C_HEARING_COLOR = "#77baee";

  std::vector<MonsterRunAwayInfo> _runAwayPoints;
  std::vector<MonsterPartol> Partols;
  // The moment its sight turns it to attack the assassin (not each swing after).
  engine::Signal<GameMonsterCtl*> OnSightAttack;
  // Each strike at the assassin: a melee hit or a projectile sent its way.
  engine::Signal<GameMonsterCtl*> OnStrikePlayer;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  void SetupAttr() override;
  void SetupDisplay() override;
  using GameActor::SetupDisplay;
  void OnAttack1() override;
  void OnAttackCompleted(int index) override;
  void StopAttack() override;
  void RunTo(engine::Vec3 destPos) override;
  void RunTo(engine::Vec3 destPos, float speed) override;
  void Hurt(GameActorDamage damage) override;
  void Dead() override;

  void Stunned(float time);
  void LookAt(engine::Transform* target, float delayTime);
  void AlertFollowTarget(engine::Transform* target);
  void CheckBody(GameMonsterCtl* monster);

  // Patrol and basic actions.
  void SelectState();
  void StopPartol();
  void StopTween();
  void LostTarget();
  void RandomOneSearchForTarget();
  void AlertnessWatchRound();
  void GoBack();
  void HandleGoBack();
  void HandleBasicAction();
  void StopBasicAction();
  void StopAllActions();
  void MoveTurn();
  void TryRunaway();
  void HandleRunaway();
  void NextRunawayPoint();
  void OnClear();

  bool IsBoss() const { return _isBoss; }
  bool CanBeTarget() const { return !IsDead() && _state != MonsterState::Runaway; }
  bool FoundTarget() const { return _hasTarget && _target.Get() != nullptr; }
  int64_t Reward() const;
  float AlertRange() const;
  float AlertnessRange() const;
  bool BeCheckedBody() const { return _beCheckedBody; }
  void SetBeCheckedBody(bool v) { _beCheckedBody = v; }

  MonsterState State() const { return _state; }
  const MonsterBasicAction& BasicAction() const { return _basicAction; }
  int PartolIndex() const { return _partolIndex; }
  bool IsHearingTarget() const { return _isHearingTarget; }
  float StunnedTime() const { return _stunnedTime; }
  float CurrentHandUpTime() const { return _currentHandUpTime; }
  float LookAtDelayTime() const { return _lookAtDelayTime; }
  float LookAtHighLevelTime() const { return _lookAtHighLevelTime; }
  engine::Vec3 OriginPosition() const { return _originPosition; }
  engine::Vec3 LastTargetPos() const { return _lastTargetPos; }
  // Removed itself at creation (no configuration or no model).
  bool IsRemoved() const { return _removed; }
  FieldOfView* Fow() const { return _fow.Get(); }
  FieldOfView* HearingFow() const { return _hearingFow.Get(); }
  GameMonsterHealthy* Healthy() const { return _healthy.Get(); }
  GameMonsterMark* Mark() const { return _mark.Get(); }
  GameMonsterDisplay* MonsterDisplay() const { return _monsterDisplay.Get(); }
  const MonsterRunAwayInfo* CurrentRunaway() const { return _hasRunaway ? &_currentRunaway : nullptr; }

 private:
  void HandleBasicLogic();
  void HandleStunned();
  void AdvancePartol();
  void Remove(const std::string& why);
  void ShowMark(void (GameMonsterMark::*show)());
  void HideMark();
  void SetFowTone(FieldOfView* fow, ConeTone tone);
  void PostAlert(engine::Transform* target);
  void HideStunnedEffect();

  MonsterState _state = MonsterState::Idle;
  engine::Weak<GamePlayerCtl> _target;
  float _watchDuration = 0.f;
  float _partolDelayDuration = 0.f;
  MonsterBasicAction _basicAction;
  engine::Vec3 _lastTargetPos;
  float _currentHandUpTime = 0.f;
  float _lookAtDelayTime = 0.f;
  float _lookAtHighLevelTime = 0.f;
  engine::Weak<GameMonsterDisplay> _monsterDisplay;
  engine::Weak<FieldOfView> _fow;
  engine::Weak<FieldOfView> _hearingFow;
  int _partolIndex = -1;
  const MonsterPartol* _currentPartol = nullptr;  // into Partols, which never changes after load
  engine::Vec3 _originEuler;
  engine::Vec3 _originPosition;
  bool _isWatchTurnCompleted = false;
  int _runawayIndex = 0;
  MonsterRunAwayInfo _currentRunaway;
  bool _hasRunaway = false;
  const MonsterConfig* _config = nullptr;  // a record of the configuration singleton, which outlives maps
  bool _isBoss = false;
  engine::Weak<GameMonsterHealthy> _healthy;
  MonsterAlertData _alertData;
  engine::Weak<GameMonsterMark> _mark;
  float _stunnedTime = 0.f;
  engine::Weak<engine::GameObject> _stunnedEff;
  bool _isHearingTarget = false;
  bool _hasTarget = false;
  bool _beCheckedBody = false;
  bool _removed = false;
  bool _registered = false;
};

}  // namespace tolvek
