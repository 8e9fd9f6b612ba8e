/*
 * Drives a monster one late step at a time: timers first, then turning along its motion, then the
 * handler for its state. The default handler looks, listens and, with no player found, continues
 * the search, the walk back or the patrol. _hasTarget ties these together, since both RunTo
 * overloads do nothing while it is set; StopAllActions clears it ahead of a forced move. Basic
 * actions are chained through their OnComplete callbacks and lead to GoBack, after which the
 * patrol resumes.
 */
#include "game/monsters/GameMonsterCtl.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/tween/Tween.h"
#include "game/actors/GamePlayerCtl.h"
#include "game/core/EventManager.h"
#include "game/core/Log.h"
#include "game/core/StringEx.h"
#include "game/data/ConfigCtl.h"
#include "game/data/DataCtl.h"
#include "game/data/LevelConfig.h"
#include "game/data/MonsterConfig.h"
#include "game/level/Context.h"
#include "game/level/LevelManager.h"
#include "game/monsters/FieldOfView.h"
#include "game/monsters/GameEmitter.h"
#include "game/monsters/GameMonsterDisplay.h"
#include "game/monsters/GameMonsterHealthy.h"
#include "game/monsters/GameMonsterMark.h"
#include "game/presentation/GameAudioManager.h"
#include "game/presentation/GameEffectManager.h"

namespace tolvek {

namespace {
// The cones stay translucent whatever their alert colour.
constexpr float kConeAlpha = 89.f / 255.f;

// Accepts text only if the whole of it is an int: "12" gives 12, while "12a", " 12", "+12" and an
// empty string give nullopt, as does a number out of range.
std::optional<int> ParseInt(std::string_view text) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

// The third "_"-separated field of a model's object name ("p_monster_12_display" -> 12).
std::optional<int> DisplayIdOf(const std::string& name) {
  size_t a = name.find('_');
  size_t b = a == std::string::npos ? a : name.find('_', a + 1);
  if (b == std::string::npos) return std::nullopt;
  size_t c = name.find('_', b + 1);
  return ParseInt(std::string_view(name).substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1));
}

// Clamps instead of wrapping, since signed overflow would be undefined: operands of unlike sign
// give the smallest int64_t, of like sign the largest.
int64_t SaturatingMul(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_mul_overflow(a, b, &r)) {
    return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  return r;
}

// Heading change, degrees in (-180, 180], that turns horizontal direction `from` onto `to`, clockwise from above.
float SignedYaw(engine::Vec3 from, engine::Vec3 to) {
  // Facing +z and turning to +x: from (0,0,1) and to (1,0,0) give cross 1 and dot 0, so atan2
  // returns a quarter turn, 90 degrees. Heights are ignored.
  float cross = from.z * to.x - from.x * to.z;
  float dot = from.x * to.x + from.z * to.z;
  return std::atan2(cross, dot) * 180.f / 3.14159265358979f;
}
}  // namespace

void GameMonsterCtl::Awake() {
  GameActor::Awake();
  if (_removed) return;
  if (!_config) {
    Remove("");
    return;
  }
  auto* display = dynamic_cast<GameMonsterDisplay*>(Display());
  if (!display) {
    Remove("its model carries no GameMonsterDisplay");
    return;
  }
  SetThroughColor(engine::Color::Red());
  _monsterDisplay = display;
  _lookAtDelayTime = display->AlertnessTurnDelayTime;
  _fow = display->Fow.Get();
  _hearingFow = display->HearingFow.Get();
  // The vision cone too, so its first colour is the player's palette rather than the material's own.
  SetFowTone(_fow.Get(), ConeTone::VisionIdle);
  SetFowTone(_hearingFow.Get(), ConeTone::HearingNormal);
  // This pose is the post: GoBack returns to the position, and Watch steps turn relative to the
  // angles. Face steps and the boss's flight replace them later.
  _originEuler = GetTransform().EulerAngles();
  _originPosition = GetTransform().Position();
  _currentHandUpTime = display->HandUpSpeed;

  if (!_healthy) {
    Context& context = Context::Instance();
    engine::Transform* canvas = context.GetHPCanvas();
    if (canvas && !context.MonsterHealthy.empty()) {
      engine::GameObject* bar = engine::AssetStore::Current().Instantiate(context.MonsterHealthy, canvas);
      if (GameMonsterHealthy* healthy = bar ? bar->GetComponent<GameMonsterHealthy>() : nullptr) {
        _healthy = healthy;
        healthy->Target = &GetGameObject();
        bar->SetActive(true);
        healthy->UpdateHP(BaseAttr().GetNormalHPPercent());
        if (_isBoss) healthy->ShowMark();
      } else if (bar) {
        engine::Destroy(bar);
      }
    }
  }
  // Also without a bar (a map run without the main scene): the boss still flees.
  NextRunawayPoint();
  // The listener captures this, so OnDestroy has to take it off the bus; _registered records that
  // there is one to remove.
  EventManager::AddListener(GameEvent::GameplaySwitchLevel, this, [this](const EventParams&) { OnClear(); });
  _registered = true;
}

// The flag matters as much as the destruction: Start, LateUpdate and OnDestroy test it, which
// keeps a rejected monster from patrolling or announcing its deletion.
void GameMonsterCtl::Remove(const std::string& why) {
  if (!why.empty()) Log::Error("GameMonsterCtl: monster \"" + GetGameObject().Name() + "\" removed: " + why);
  _removed = true;
  engine::Destroy(&GetGameObject());
}

// Looks up the object's name as an id within the current level. _config is set last, so a failed
// lookup leaves it null and Awake removes the monster.
void GameMonsterCtl::SetupAttr() {
  std::optional<int> id = ParseInt(GetGameObject().Name());
  const LevelConfig* level = LevelManager::Instance().GetCurrentLevelConfig();
  if (!id || !level) return;
  const MonsterConfig* config = ConfigCtl::Instance().FindMonsterConfig(level->Id, *id);
  if (!config) return;
  const auto& player = DataCtl::Instance().Player;
  // Health and attack grow with the player's passes: PassCount 2 gives a factor of 3, so 100 HP
  // becomes 300. Without player data the factor is 1.
  int64_t m = static_cast<int64_t>(player ? player->PassCount : 0) + 1;
  GameActorAttr& attr = BaseAttr();
  attr.HP = attr.MaxHP = SaturatingMul(config->HP, m);
  attr.ATK = SaturatingMul(config->ATK, m);
  _isBoss = *id == C_BOSS_ID;
  _config = config;
}

// Keeps a model already placed under the monster if its name carries the configured display id.
// One with another id is destroyed and the right one instantiated in its place.
void GameMonsterCtl::SetupDisplay() {
  if (!_config) return;
  GameActorDisplay* display = GetGameObject().GetComponentInChildren<GameActorDisplay>(true);
  if (display) {
    std::optional<int> shown = DisplayIdOf(display->GetGameObject().Name());
    if (!shown) {
      // A model whose name does not follow "p_monster_{id}_display" cannot be told apart from a wrong one.
      Remove("its model \"" + display->GetGameObject().Name() + "\" has no display id as its third \"_\" field");
      return;
    }
    if (*shown != _config->DisplayId) {
      engine::Destroy(&display->GetGameObject());
      display = nullptr;
    }
  }
  if (!display) {
    const engine::Asset* asset = Context::Instance().GetMonsterDipslay(_config->DisplayId);
    engine::GameObject* model =
        asset ? engine::AssetStore::Current().Instantiate(asset->key, &GetTransform()) : nullptr;
    if (!model) {
      Log::Error("加载无效的怪物形象: " + std::to_string(_config->DisplayId));
      Remove("no model template for display id " + std::to_string(_config->DisplayId));
      return;
    }
    display = model->GetComponent<GameActorDisplay>();
  }
  GameActor::SetupDisplay(display);
}

void GameMonsterCtl::Start() {
  if (_removed) return;
  SelectState();
  Context& context = Context::Instance();
  engine::Transform* canvas = context.GetHPCanvas();
  if (!canvas || context.MonsterMark.empty()) return;
  engine::GameObject* go = engine::AssetStore::Current().Instantiate(context.MonsterMark, canvas);
  GameMonsterMark* mark = go ? go->GetComponent<GameMonsterMark>() : nullptr;
  if (!mark) {
    if (go) engine::Destroy(go);
    return;
  }
  mark->Target = &GetTransform();
  go->SetName("Mark_" + GetGameObject().Name());
  _mark = mark;
}

void GameMonsterCtl::OnDestroy() {
  // A monster that removed itself at creation was never announced and leaves no trace.
  if (_removed) return;
  if (GameMonsterHealthy* h = _healthy.Get()) engine::Destroy(&h->GetGameObject());
  if (GameMonsterMark* m = _mark.Get()) engine::Destroy(&m->GetGameObject());
  EventManager::Notify(GameEvent::GameplayMonsterDelete, this);
  if (_registered) EventManager::RemoveListener(GameEvent::GameplaySwitchLevel, this);
}

void GameMonsterCtl::LateUpdate() {
  if (_removed || IsDead() || IsStoped()) return;
  GameActor::LateUpdate();
  const float dt = engine::Time::DeltaTime();
  if (_lookAtDelayTime > 0.f) _lookAtDelayTime = std::max(0.f, _lookAtDelayTime - dt);
  if (_lookAtHighLevelTime > 0.f) {
    _lookAtHighLevelTime = std::max(0.f, _lookAtHighLevelTime - dt);
    // max stops at exactly 0, so this equality holds on the step the alert runs out, and the outer
    // test keeps the reset from repeating.
    if (_lookAtHighLevelTime == 0.f) {
      SetFowTone(_hearingFow.Get(), ConeTone::HearingNormal);
      HideMark();
    }
  }
  MoveTurn();
  // Sight and hearing run in the default branch only; a stunned or fleeing monster notices nobody.
  switch (_state) {
    case MonsterState::Stunned:
      HandleStunned();
      break;
    case MonsterState::Runaway:
      HandleRunaway();
      break;
    default:
      HandleBasicLogic();
      break;
  }
}

// Decides _hasTarget afresh on each call; if neither sense sets it, the state's own work follows.
// Sight comes first because hearing reads its result, both to skip the turning delay and to hold
// the monster in place through RunTo.
void GameMonsterCtl::HandleBasicLogic() {
  GameMonsterDisplay* display = _monsterDisplay.Get();
  if (!display) return;
  const float dt = engine::Time::DeltaTime();

  // Sight.
  _hasTarget = false;
  FieldOfView* fow = _fow.Get();
  if (fow && !fow->visibleTargets.empty()) {
    bool sawPlayer = false;
    for (const auto& weak : fow->visibleTargets) {
      engine::Transform* t = weak.Get();
      if (!t || !t->GetGameObject().CompareTag("Player")) continue;
      GamePlayerCtl* player = t->GetGameObject().GetComponent<GamePlayerCtl>();
      if (!player || !player->CanBeTarget()) break;
      StopPartol();
      PostAlert(t);
      _hasTarget = true;
      SetFowTone(fow, ConeTone::VisionSeeing);
      ShowMark(&GameMonsterMark::ShowBang);
      _lastTargetPos = t->Position();
      LookAt(t, 0.f);
      // The wait before a blow runs down while the player stays in view and is reloaded with
      // AttackSpaceTime after each attack. Starting from 0.5 with steps of 0.25, two steps only
      // wait and the third attacks.
      if (_currentHandUpTime > 0.f) {
        _currentHandUpTime -= dt;
      } else {
        // Read before _state changes, so OnSightAttack fires for the first blow and not for the
        // ones that follow it.
        const bool turned = _state != MonsterState::Attack;
        _state = MonsterState::Attack;
        _target = player;
        _currentHandUpTime = display->AttackSpaceTime;
        Attack();
        if (turned) OnSightAttack.Emit(this);
      }
      StopMove();
      sawPlayer = true;
      break;
    }
    if (!sawPlayer) {
      StopAttack();
      SetFowTone(fow, ConeTone::VisionIdle);
      _currentHandUpTime = display->HandUpSpeed;
      // CheckBody may run below; walk a copy since nothing stops the cone from refreshing meanwhile.
      auto seen = fow->visibleTargets;
      for (const auto& weak : seen) {
        engine::Transform* t = weak.Get();
        GameMonsterCtl* body = t ? t->GetGameObject().GetComponent<GameMonsterCtl>() : nullptr;
        if (body && body != this && body->IsDead() && !body->BeCheckedBody()) CheckBody(body);
      }
    }
  }

  // Hearing.
  FieldOfView* hearing = _hearingFow.Get();
  // A monster sent by AlertFollowTarget is deaf until it arrives, so a sound does not pull it off
  // its errand.
  bool canUseHearing = !(_state == MonsterState::BasicAction && _basicAction.Action == MonsterAction::FollowTarget);
  GamePlayerCtl* heard = nullptr;
  if (canUseHearing && hearing) {
    // Hearing cones are meant to hear the player only; anything else a mask lets through is not listened to.
    for (const auto& weak : hearing->visibleTargets) {
      engine::Transform* t = weak.Get();
      if (t && (heard = t->GetGameObject().GetComponent<GamePlayerCtl>())) break;
    }
  }
  // Silence after hearing the player opens a high-alert period, which LateUpdate counts down;
  // while it lasts, a new sound is answered without the turning delay.
  if (!heard) {
    if (_isHearingTarget) {
      _lookAtHighLevelTime = display->HighAlertnessDuration;
      ShowMark(&GameMonsterMark::ShowEye);
      SetFowTone(hearing, ConeTone::HearingAlert);
    }
    _isHearingTarget = false;
    _lookAtDelayTime = 0.f;
  } else if (heard->CanBeHearing() && (heard->IsSprint() || !heard->IsSneaking())) {
    if (!_isHearingTarget) {
      _isHearingTarget = true;
      ShowMark(&GameMonsterMark::ShowQuestion);
      _lookAtDelayTime = (_lookAtHighLevelTime > 0.f || _hasTarget) ? 0.f : display->AlertnessTurnDelayTime;
      StopMove();
    }
    engine::Transform& pt = heard->GetTransform();
    if (_lookAtDelayTime <= 0.f) {
      LookAt(&pt, 0.f);
      // Must come before _hasTarget is set below, as RunTo would then ignore it. If sight has
      // already set the flag, the monster holds its ground.
      RunTo(pt.Position(), display->FollowSpeed);
    }
    _lastTargetPos = pt.Position();
    _hasTarget = true;
    return;
  }

  // Without a target.
  if (_hasTarget) return;
  if (_state == MonsterState::Follow || _state == MonsterState::Attack || _state == MonsterState::LookAt) {
    LostTarget();
  }
  if (_state == MonsterState::GoBack) {
    HandleGoBack();
    return;
  }
  if (_state == MonsterState::BasicAction) {
    HandleBasicAction();
    return;
  }
  AdvancePartol();
}

// Decides when the current step is over; SelectState then starts the next. A Path step ends once
// the monster is not moving.
void GameMonsterCtl::AdvancePartol() {
  if (!_currentPartol) return;
  switch (_currentPartol->PartolType) {
    case MonsterPartolType::DelayTime:
      if (_partolDelayDuration > 0.f) {
        _partolDelayDuration = std::max(0.f, _partolDelayDuration - engine::Time::DeltaTime());
        return;
      }
      SelectState();
      return;
    case MonsterPartolType::Watch:
      // The watch time starts counting once the turn is over; StopPartol sets the flag too, so a
      // watch whose turn was killed still ends.
      if (!_isWatchTurnCompleted) return;
      _watchDuration += engine::Time::FixedDeltaTime();
      if (_watchDuration >= _currentPartol->Watch.WatchDuration) SelectState();
      return;
    case MonsterPartolType::Path:
      if (!IsMoving()) SelectState();
      return;
    case MonsterPartolType::Face:
      // The end of its turn moves on; a turn that was killed (a look at the player, a hit) would leave the monster
      // standing on this step for good, so a Face step with no turn running moves on as well.
      if (!engine::Tween::IsTweening(&GetTransform())) SelectState();
      return;
  }
}

// Starts the next patrol step, wrapping around: with three steps the index goes -1, 0, 1, 2, 0.
// Tweens on the transform are killed first so a leftover turn cannot work against the new step.
void GameMonsterCtl::SelectState() {
  if (Partols.empty()) return;
  engine::Transform& t = GetTransform();
  engine::Tween::KillByTarget(&t);
  _partolIndex = (_partolIndex + 1) % static_cast<int>(Partols.size());
  _currentPartol = &Partols[static_cast<size_t>(_partolIndex)];
  _watchDuration = 0.f;
  _partolDelayDuration = 0.f;
  _isWatchTurnCompleted = false;
  engine::Weak<GameMonsterCtl> self(this);
  const MonsterPartol& step = *_currentPartol;
  switch (step.PartolType) {
    case MonsterPartolType::Path:
      if (engine::Transform* point = step.Point.Trans()) RunTo(point->Position());
      break;
    case MonsterPartolType::Watch:
      // Relative to the stored heading: with _originEuler.y at 90, an Angle of 45 turns to 135. A
      // Face step takes its Angle as it is and turns to 45.
      engine::Tween::LocalRotate(t, _originEuler + engine::Vec3{0.f, step.Watch.Angle, 0.f}, step.Watch.Duration)
          .SetEase(engine::Ease::Linear)
          .OnComplete([self] {
            if (GameMonsterCtl* m = self.Get()) m->_isWatchTurnCompleted = true;
          });
      break;
    case MonsterPartolType::Face:
      engine::Tween::LocalRotate(t, {0.f, step.Face.Angle, 0.f}, step.Face.Duration)
          .SetEase(engine::Ease::Linear)
          .OnComplete([self] {
            GameMonsterCtl* m = self.Get();
            if (!m) return;
            m->_originEuler = m->GetTransform().EulerAngles();
            m->SelectState();
          });
      break;
    case MonsterPartolType::DelayTime:
      _partolDelayDuration = step.Delay.DelayTime;
      break;
  }
}

void GameMonsterCtl::StopPartol() {
  StopTween();
  _isWatchTurnCompleted = true;
  _watchDuration = 0.f;
}

void GameMonsterCtl::StopTween() {
  if (engine::Tween::IsTweening(&GetTransform())) engine::Tween::KillByTarget(&GetTransform());
}

void GameMonsterCtl::StopBasicAction() {
  _basicAction.Running = false;
  _basicAction.Count = 0;
  _basicAction.OnComplete = nullptr;
}

// Clears what is under way ahead of a new activity, including _hasTarget through StopAttack,
// without which a RunTo that follows would be ignored. Setting _state is left to the caller.
void GameMonsterCtl::StopAllActions() {
  engine::Tween::KillByTarget(&GetTransform());
  StopPartol();
  StopMove();
  StopAttack();
  StopBasicAction();
  HideStunnedEffect();
}

// Drops the current move and basic action and starts a turn. Repeated calls during a sighting
// restart that turn, because StopPartol kills the running tween.
void GameMonsterCtl::LookAt(engine::Transform* target, float delayTime) {
  if (!target || _state == MonsterState::Runaway || _state == MonsterState::Stunned || TimeScale() != 1.f) return;
  StopPartol();
  StopMove();
  StopBasicAction();
  engine::Vec3 dir = (target->Position() - GetTransform().Position()).Normalized();
  float angle = SignedYaw(target->Forward(), dir);
  _lastTargetPos = target->Position();
  GameMonsterDisplay* display = _monsterDisplay.Get();
  engine::Tween::Rotate(GetTransform(), {0.f, angle, 0.f}, display ? display->FightTurnSpeed : 0.f,
                        engine::RotateMode::Shortest)
      .SetDelay(delayTime)
      .SetEase(engine::Ease::Linear);
}

// Heads for where the target stands now; the position is taken once and not followed. When the
// move ends, Count drops from 1 to 0, and the next step's OnComplete turns the errand into a
// LostTarget search.
void GameMonsterCtl::AlertFollowTarget(engine::Transform* target) {
  if (!target || _state == MonsterState::Runaway || _state == MonsterState::Stunned) return;
  StopPartol();
  _state = MonsterState::BasicAction;
  _basicAction.Action = MonsterAction::FollowTarget;
  _basicAction.Count = 1;
  _lastTargetPos = target->Position();
  engine::Weak<GameMonsterCtl> self(this);
  _basicAction.OnComplete = [self] {
    if (GameMonsterCtl* m = self.Get()) m->LostTarget();
  };
  ShowMark(&GameMonsterMark::ShowBang);
  if (GameMonsterDisplay* d = _monsterDisplay.Get()) RunTo(_lastTargetPos, d->FollowSpeed);
}

// Runs to the last known position. On arrival HandleBasicAction has RandomOneSearchForTarget
// replace this record, callback included, and that search leads to GoBack.
void GameMonsterCtl::LostTarget() {
  StopAllActions();
  _state = MonsterState::BasicAction;
  _basicAction.Action = MonsterAction::LostTarget;
  _basicAction.Count = 1;
  _basicAction.Running = false;
  engine::Weak<GameMonsterCtl> self(this);
  _basicAction.OnComplete = [self] {
    if (GameMonsterCtl* m = self.Get()) m->GoBack();
  };
  ShowMark(&GameMonsterMark::ShowQuestion);
  SetFowTone(_fow.Get(), ConeTone::VisionIdle);
  if (GameMonsterDisplay* d = _monsterDisplay.Get()) RunTo(_lastTargetPos, d->FollowSpeed);
}

void GameMonsterCtl::CheckBody(GameMonsterCtl* monster) {
  if (!monster) return;
  StopAllActions();
  // Marked on departure, not on arrival, so other monsters that see the same body leave it alone.
  monster->SetBeCheckedBody(true);
  _state = MonsterState::BasicAction;
  _basicAction.Action = MonsterAction::CheckBody;
  _basicAction.Count = 1;
  _basicAction.OnComplete = nullptr;
  ShowMark(&GameMonsterMark::ShowBang);
  if (GameMonsterDisplay* d = _monsterDisplay.Get()) RunTo(monster->GetTransform().Position(), d->FollowSpeed);
}

void GameMonsterCtl::AlertnessWatchRound() {
  StopAllActions();
  _state = MonsterState::BasicAction;
  _basicAction.Action = MonsterAction::WatchRound;
  _basicAction.Count = 2;
  _basicAction.PerActionStayTime = 3.f;
  engine::Weak<GameMonsterCtl> self(this);
  _basicAction.OnComplete = [self] {
    if (GameMonsterCtl* m = self.Get()) m->GoBack();
  };
  ShowMark(&GameMonsterMark::ShowBang);
  SetFowTone(_fow.Get(), ConeTone::VisionIdle);
}

// Half the time the monster looks around, otherwise it wanders within 2 units of where it stands;
// either is done twice before GoBack.
void GameMonsterCtl::RandomOneSearchForTarget() {
  if (engine::Random::Value() <= 0.5f) {
    _basicAction.Action = MonsterAction::WatchRound;
  } else {
    _basicAction.Action = MonsterAction::RadiusRoundMove;
    _basicAction.Value = 2.f;
  }
  _basicAction.Count = 2;
  _basicAction.PerActionStayTime = 3.f;
  _basicAction.Running = false;
  engine::Weak<GameMonsterCtl> self(this);
  _basicAction.OnComplete = [self] {
    if (GameMonsterCtl* m = self.Get()) m->GoBack();
  };
}

// Running marks a repetition in progress. Each start takes one from Count, and the end of the stay
// clears Running; with Count 2 that makes two repetitions, then OnComplete. FollowTarget,
// CheckBody and LostTarget do not set Running and wait for the move to end instead.
void GameMonsterCtl::HandleBasicAction() {
  MonsterBasicAction& a = _basicAction;
  if (!a.Running) {
    a.CurrentTime = 0.f;
    if (a.Count <= 0) {
      if (a.OnComplete) {
        auto complete = a.OnComplete;  // the call may start a new action and overwrite the record
        complete();
      } else {
        // An action cleared by a turn (toward a heard player, toward a hit) has nothing left to finish; rather than
        // standing there for good the monster walks back to its post.
        GoBack();
      }
      return;
    }
  }
  switch (a.Action) {
    case MonsterAction::RadiusRoundMove:
      if (!a.Running) {
        a.Running = true;
        --a.Count;
        engine::Vec2 p = engine::Random::InsideUnitCircle();
        RunTo(GetTransform().Position() + engine::Vec3{p.x * a.Value, 0.f, p.y * a.Value});
      }
      break;
    case MonsterAction::WatchRound:
      if (!a.Running) {
        a.Running = true;
        --a.Count;
        int k = engine::Random::Range(0, 360);
        engine::Tween::LocalRotate(GetTransform(), {0.f, static_cast<float>(k), 0.f}, 0.3f,
                                   engine::RotateMode::Shortest);
      }
      break;
    case MonsterAction::FollowTarget:
      if (!IsMoving()) --a.Count;
      break;
    case MonsterAction::CheckBody:
    case MonsterAction::LostTarget:
      if (!IsMoving()) RandomOneSearchForTarget();
      break;
    default:
      break;
  }
  if (a.PerActionStayTime <= a.CurrentTime) {
    a.Running = false;
  } else {
    a.CurrentTime += engine::Time::FixedDeltaTime();
  }
}

void GameMonsterCtl::GoBack() {
  _state = MonsterState::GoBack;
  HideMark();
  SetFowTone(_fow.Get(), ConeTone::VisionIdle);
  // Has to precede RunTo, which does nothing while _hasTarget is set. It also empties
  // _basicAction, whose callback may be the very caller, hence the copy taken in
  // HandleBasicAction.
  StopAllActions();
  RunTo(_originPosition);
}

void GameMonsterCtl::HandleGoBack() {
  if (IsMoving()) return;
  SelectState();
  StopAttack();
  StopMove();
  _state = MonsterState::Idle;
}

void GameMonsterCtl::MoveTurn() {
  engine::NavMeshAgent* agent = Agent();
  GameMonsterDisplay* display = _monsterDisplay.Get();
  if (!agent || !display || !IsMoving()) return;
  engine::Vec3 v = agent->Velocity();
  v.y = 0.f;  // monsters stay upright on slopes
  if (v.SqrLength() == 0.f) return;
  engine::Transform& t = GetTransform();
  // The share of the remaining turn made this step, capped at 1 so that a long frame cannot
  // overshoot: 0.02 s at TurnSpeed 10 gives 0.2.
  float f = std::min(1.f, engine::Time::DeltaTime() * display->TurnSpeed);
  t.SetRotation(engine::Quat::Slerp(t.Rotation(), engine::Quat::LookRotation(v.Normalized()), f));
}

// Loads the next flight point and moves the index past it. Once the list is used up nothing is
// written, so _hasRunaway keeps the value the caller left.
void GameMonsterCtl::NextRunawayPoint() {
  if (_runAwayPoints.empty()) return;
  if (_runawayIndex < static_cast<int>(_runAwayPoints.size())) {
    _currentRunaway = _runAwayPoints[static_cast<size_t>(_runawayIndex)];
    _hasRunaway = true;
    ++_runawayIndex;
  }
}

// Flees when the health left is at or below the point's share: 40 of 100 HP is 0.4, which meets a
// Percent of 0.5 but not one of 0.3.
void GameMonsterCtl::TryRunaway() {
  if (!_hasRunaway) return;
  const GameActorAttr& attr = BaseAttr();
  // A record without a maximum has no fraction to compare.
  if (attr.MaxHP <= 0) return;
  engine::Transform* point = _currentRunaway.Point.Get();
  if (!point) return;
  float fraction = static_cast<float>(attr.HP) / static_cast<float>(attr.MaxHP);
  if (!(fraction <= _currentRunaway.Percent)) return;
  StopAllActions();
  RunTo(point->Position(), _currentRunaway.MoveSpeed);
  // The flight point becomes the new post, so a later GoBack ends here and not at the starting
  // place.
  _originPosition = point->Position();
  SetFowTone(_fow.Get(), ConeTone::VisionIdle);
  HideStunnedEffect();
  _state = MonsterState::Runaway;
  HideMark();
}

void GameMonsterCtl::HandleRunaway() {
  if (IsMoving()) return;
  engine::Transform& t = GetTransform();
  float face = _currentRunaway.FaceAngle;
  t.SetRotation(engine::Quat::Euler(0.f, face, 0.f) * t.Rotation());
  engine::Tween::Rotate(t, {0.f, face, 0.f}, 0.3f, engine::RotateMode::Shortest);
  _state = MonsterState::Idle;
  // Cleared before NextRunawayPoint, which sets it again only if a point is left; otherwise the
  // boss has no further flight.
  _hasRunaway = false;
  _currentRunaway = {};
  RestoreSpeed();
  NextRunawayPoint();
  SelectState();
}

void GameMonsterCtl::OnAttack1() {
  GamePlayerCtl* player = _target.Get();
  GameMonsterDisplay* display = _monsterDisplay.Get();
  if (!player || !display) return;
  GameActorDamage damage{BaseAttr().ATK, false};
  OnStrikePlayer.Emit(this);
  if (display->AttackMode == MonsterAttackMode::SpellCaster) {
    if (GameEmitter* emitter = GetGameObject().GetComponentInChildren<GameEmitter>()) emitter->Attack(player, damage);
  } else {
    GameAudioManager::Instance().PlaySound("tieqi");
    player->Hurt(damage);
  }
}

// Uses the base version, because the override would also clear _hasTarget though the player may
// still be in view.
void GameMonsterCtl::OnAttackCompleted(int /*index*/) { GameActor::StopAttack(); }

void GameMonsterCtl::StopAttack() {
  GameActor::StopAttack();
  _hasTarget = false;
}

// A monster with a target holds its ground: the move is dropped, not queued, so _hasTarget has to
// be cleared before a move that must happen.
void GameMonsterCtl::RunTo(engine::Vec3 destPos) {
  if (_hasTarget) return;
  GameActor::RunTo(destPos);
}

void GameMonsterCtl::RunTo(engine::Vec3 destPos, float speed) {
  if (_hasTarget) return;
  GameActor::RunTo(destPos, speed);
}

// The bar and blood are updated even for a stopped monster, which takes no damage. The boss's
// flight check needs the reduced health, and during a stun it waits for HandleStunned.
void GameMonsterCtl::Hurt(GameActorDamage damage) {
  if (!IsStoped()) GameActor::Hurt(damage.Damage);
  if (GameMonsterHealthy* h = _healthy.Get()) h->UpdateHP(BaseAttr().GetNormalHPPercent());
  if (!damage.IsHideBlood) {
    if (GameActorDisplay* d = Display()) d->ShowBlood();
  }
  if (_isBoss && !IsDead() && _state != MonsterState::Stunned) TryRunaway();
}

// The guard keeps the effect and the event from repeating. Cones, bar and mark are only hidden;
// OnDestroy destroys the last two.
void GameMonsterCtl::Dead() {
  if (IsDead()) return;
  GameActor::Dead();
  if (FieldOfView* f = _fow.Get()) f->GetGameObject().SetActive(false);
  if (FieldOfView* f = _hearingFow.Get()) f->GetGameObject().SetActive(false);
  if (GameMonsterHealthy* h = _healthy.Get()) h->GetGameObject().SetActive(false);
  if (GameMonsterMark* m = _mark.Get()) m->GetGameObject().SetActive(false);
  StopAllActions();
  GameEffectManager::Instance().ShowEffect("p_target_death", GetTransform().Position(), 2.f);
  EventManager::Notify(GameEvent::GameplayMonsterDead, this);
}

// A new stun replaces the time left and does not add to it: 3 s on top of 1 s gives 3 s.
// StopAllActions hides a running effect, so it is switched on again below.
void GameMonsterCtl::Stunned(float time) {
  if (IsDead()) return;
  StopAllActions();
  _stunnedTime = time;
  _state = MonsterState::Stunned;
  if (engine::GameObject* eff = _stunnedEff.Get()) {
    eff->SetActive(true);
  } else if (GameMonsterDisplay* d = _monsterDisplay.Get(); d && d->StunnedEffPlace.Get()) {
    _stunnedEff = GameEffectManager::Instance().ShowEffect("p_stunned", engine::Vec3::Zero(), d->StunnedEffPlace.Get());
  }
  if (GameMonsterHealthy* h = _healthy.Get()) h->OpenStunnedTime(time);
}

// Counts down at the actor's own time scale, so a scale of 0.5 doubles the stun. The closing alert
// names the monster itself as the target.
void GameMonsterCtl::HandleStunned() {
  if (_stunnedTime > 0.f) {
    _stunnedTime -= engine::Time::DeltaTime() * TimeScale();
    return;
  }
  _stunnedTime = 0.f;
  HideStunnedEffect();
  AlertnessWatchRound();
  PostAlert(&GetTransform());
  // Comes last so that flight overrides the watch begun above; it also settles damage taken during
  // the stun, when Hurt skips this check.
  if (_isBoss) TryRunaway();
}

void GameMonsterCtl::OnClear() {
  StopPartol();
  StopAttack();
  StopMove();
}

int64_t GameMonsterCtl::Reward() const { return _config ? _config->KillReward : 0; }

float GameMonsterCtl::AlertRange() const {
  GameMonsterDisplay* d = _monsterDisplay.Get();
  return d ? d->AlertRange : 1.f;
}

float GameMonsterCtl::AlertnessRange() const {
  GameMonsterDisplay* d = _monsterDisplay.Get();
  return d ? d->AlertnessRange : 2.f;
}

void GameMonsterCtl::ShowMark(void (GameMonsterMark::*show)()) {
  if (GameMonsterMark* m = _mark.Get()) (m->*show)();
}

void GameMonsterCtl::HideMark() {
  if (GameMonsterMark* m = _mark.Get()) m->HideMark();
}

void GameMonsterCtl::SetFowTone(FieldOfView* fow, ConeTone tone) {
  if (fow) fow->SetViewTone(tone, kConeAlpha);
}

// The one _alertData record is reused, so each alert overwrites the previous sender and target.
void GameMonsterCtl::PostAlert(engine::Transform* target) {
  _alertData.Sender = this;
  _alertData.Target = target;
  EventManager::Notify(GameEvent::GameplayMonsterAlert, _alertData);
}

void GameMonsterCtl::HideStunnedEffect() {
  if (engine::GameObject* eff = _stunnedEff.Get()) eff->SetActive(false);
}

}  // namespace tolvek
