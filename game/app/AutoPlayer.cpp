#include "game/app/AutoPlayer.h"

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/actors/GameActor.h"
#include "game/actors/GameActorDisplay.h"
#include "game/actors/GamePlayerCtl.h"
#include "game/app/InputScriptPlayer.h"
#include "game/core/EventManager.h"
#include "game/data/ConfigCtl.h"
#include "game/data/DataCtl.h"
#include "game/data/GameSkillType.h"
#include "game/data/LevelSkill.h"
#include "game/monsters/FieldOfView.h"
#include "game/monsters/GameEnvBuff.h"
#include "game/monsters/GameEnvChest.h"
#include "game/monsters/GameEnvChestDisplay.h"
#include "game/monsters/GameJumpPoint.h"
#include "game/monsters/GameMonsterCtl.h"
#include "game/monsters/GameMonsterDisplay.h"
#include "game/monsters/GameSkillPoint.h"
#include "game/screens/GameSelectBuff.h"
#include "game/screens/GameSelectSkill.h"

namespace tolvek {

namespace {
// Stick deflections in reference pixels: well inside the joystick's inner ring walks, far beyond it sprints.
constexpr float kWalk = 75.f;
constexpr float kSprint = 200.f;
// Within a hearing radius and this much more the bot walks, so that it is sneaking again by the time it is there.
constexpr float kQuietMargin = 6.f;
// Cones are taken this much wider and longer than they are: they turn, and the next search may come any moment.
constexpr float kConeMarginDistance = 1.2f;
constexpr float kConeMarginDegrees = 20.f;
constexpr int kDirections = 16;
// A sidestep while striking is taken when it takes at least this much off what the other monsters do to the spot.
constexpr float kSidestepGain = 0.2f;
// No nearer to the goal for this long and the bot goes anyway, for a while.
constexpr double kPatienceSeconds = 12.0;
constexpr double kBoldSeconds = 3.0;
constexpr double kStayedSeconds = 25.0;
constexpr int kUpgradesPerVisit = 20;
constexpr int kAdsPerVisit = 3;
constexpr int kUpgradeOpensPerMap = 3;
constexpr int64_t kReviveWaitFrames = 600;
constexpr int64_t kSettleFrames = 10;
constexpr double kDeathDelaySeconds = 1.3;
constexpr int kDeathDelaySteps = 5;
constexpr const char* kHud = "UIGameplay";  // the HUD's panel, whose buttons are there all through a map
// The assassin's plain swings land about this often; a fight is taken standing only when the monster would fall in
// this share of the time it takes to fell the assassin.
constexpr double kSwingsPerSecond = 2.0;
constexpr double kWinMargin = 0.6;
constexpr int64_t kHuntHealthPercent = 60;
constexpr double kSkipSeconds = 30.0;
constexpr int kPathEveryFrames = 15;
constexpr int kStepFrames = 4;
constexpr int kStandFrames = 15;
constexpr float kCornerReached = 0.2f;
constexpr double kStuckSeconds = 1.0;
constexpr double kEscapeSeconds = 0.5;
constexpr int kPointer = 0;
// On a map with a portal the optional fights get this long; then the bot makes for the portal, so that a hunt that
// goes nowhere (a monster no way round the cones reaches) cannot eat the map's time.
constexpr double kHuntBudgetSeconds = 75.0;
// The assassin's body around its centre: within this of the portal's volume it has stepped in.
constexpr float kBodyRadius = 0.35f;
constexpr float kPortalMargin = 0.15f;
constexpr float kAtHeels = 6.f;
// Seen, the bot runs on along its way when the sight ends within this much of it.
constexpr float kOutOfSightAhead = 7.f;
constexpr double kCycleAttacks = 9.0;
constexpr double kBossTimeFactor = 2.0;
// Seen by a monster it cannot fell, the assassin makes for a portal this near along the mesh.
constexpr float kFleeToPortal = 14.f;
// A monster this near the path, within this much of the path ahead, stands in the way.
constexpr float kBlockRadius = 2.5f;
constexpr float kBlockAhead = 12.f;
// A monster that has held its spot and heading this long is posted there (the patrols and look-outs turn sooner).
constexpr float kPostedSeconds = 4.f;
// Stood this long within a step of one spot before such a post, it runs past (just before it would go bold anyway).
constexpr double kPostWaitSeconds = 24.0;
constexpr double kDashSeconds = 3.0;
constexpr float kPostAhead = 6.f;
// How far out of its way to the portal the bot goes for a chest, shrine or pickup where the monsters are strong.
constexpr float kDetour = 8.f;
constexpr float kPassDistance = 10.f;
// Near the boss this long without a blow, the ambush ready, the bot goes bold.
constexpr float kBossNear = 8.f;
constexpr double kBossBoldAfter = 60.0;
// Out of reach of a stunned boss (its body and the swing's reach), and what the walk back in and the swing's wind-up
// need of its stun beyond the sneak countdown.
constexpr float kStandOff = 2.4f;
constexpr float kRelockSeconds = 0.4f;

float FlatDistance(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Seen from above, how far a spot lies outside a box along x and along z (0 inside it).
engine::Vec2 FlatOutside(const engine::Bounds& b, engine::Vec3 q) {
  return {std::max({b.Min.x - q.x, 0.f, q.x - b.Max.x}), std::max({b.Min.z - q.z, 0.f, q.z - b.Max.z})};
}
// Within `margin` of the box on both axes: in the box grown by the margin.
bool InGrownBox(const engine::Bounds& b, engine::Vec3 q, float margin) {
  const engine::Vec2 o = FlatOutside(b, q);
  return o.x < margin && o.y < margin;
}

// The map's portal while it is open (a boss's map has none, or one that opens once the boss is dead).
engine::GameObject* OpenPortal() {
  engine::GameObject* portal = engine::GameObject::Find("Portal");
  return portal && portal->ActiveInHierarchy() ? portal : nullptr;
}

// TOLVEK_BOT_TRACE set: twice a second a line of what the bot sees and chooses, to tell why it loses a map. It
// only writes; the choices are the same either way.
bool Tracing() {
  static const bool on = std::getenv("TOLVEK_BOT_TRACE") != nullptr;
  return on;
}
}  // namespace

AutoPlayer::AutoPlayer(engine::Engine& engine, Limits limits) : _engine(engine), _limits(limits) {}

AutoPlayer::~AutoPlayer() {
  if (_listening) {
    EventManager::RemoveListener(GameEvent::GameplayMonsterDead, this);
    EventManager::RemoveListener(GameEvent::GameplayPlayerDead, this);
  }
}

std::string AutoPlayer::Place() const {
  const auto& player = DataCtl::Instance().Player;
  if (!player) return {};
  return std::to_string(player->PassCount + 1) + "." + std::to_string(player->LastLevelId) + "-" +
         std::to_string(player->LastSubLevelId + 1);
}

int64_t AutoPlayer::Progress() const {
  const auto& player = DataCtl::Instance().Player;
  if (!player) return -1;
  return (int64_t{player->PassCount} * 1000 + player->LastLevelId) * 1000 + player->LastSubLevelId;
}

void AutoPlayer::OnStage(engine::FrameStage stage) {
  if (stage != engine::FrameStage::Input || _finished) return;
  if (!_listening) {
    EventManager::AddListener(GameEvent::GameplayMonsterDead, this, [this](const EventParams&) { ++_kills; });
    EventManager::AddListener(GameEvent::GameplayPlayerDead, this, [this](const EventParams&) {
      ++_deaths;
      _waitAfterDeath = true;
    });
    _listening = true;
  }
  const auto& save = DataCtl::Instance().Player;
  if (!save) return;
  const double now = _engine.GetTime().time;
  const std::string place = Place();
  if (_place.empty()) {
    _startPass = save->PassCount;
  } else if (place != _place && !_givingUp) {
    // On along the chain is a clear; back (a lost map restarts the level) is a loss.
    EndSubLevel(Progress() > _progress ? "cleared" : "lost");
  }
  if (place != _place) {
    if (_givingUp) ReportGivenUp(place);
    BeginSubLevel(place, now);
  }
  if (save->PassCount - _startPass >= _limits.passes) {
    ReportPending();
    return Finish(0);
  }
  // A boss falls only after many ambushes, each one out of sight and back: its map gets twice the time.
  engine::GameObject* portal = OpenPortal();
  const double timeout = _limits.timeoutSeconds * (portal ? 1.0 : kBossTimeFactor);
  const double realNow = _engine.GetTime().realTime;
  if (_givingUp) {
    if (realNow - _gaveUpAt > _limits.giveUpSeconds) {
      char line[200];
      std::snprintf(line, sizeof line, "autoplay: gave up on %s, but the assassin has not fallen within %g s",
                    _place.c_str(), _limits.giveUpSeconds);
      engine::Log::Error(line);
      return Finish(1);
    }
  } else if (realNow - _startRealTime > timeout) {
    ReportPending();
    EndSubLevel("timeout");
    if (!_limits.giveUp) {
      // Finished as a failure before the report, whose sub-level count would otherwise end the run as a success.
      Finish(1);
      ReportPending();
      return;
    }
    _givingUp = true;
    _gaveUpAt = realNow;
    engine::Log::Info("autoplay: out of time on " + _place + ": giving up, at the monsters until the assassin falls");
    ReportPending();
    if (_finished) return;
  }
  if (AnswerScreen()) return;
  GamePlayerCtl* player = _engine.FindObjectOfType<GamePlayerCtl>();
  if (!player || player->IsDead()) return Lift();
  // Alive again after the restart: the level's first sub-level is back (the very place, when it was the first), a
  // fresh start there. Alive without it is a revive that was under way when time ran out: giving up goes on.
  if (_givingUp && _restartTaken) {
    ReportGivenUp(place);
    BeginSubLevel(place, now);
  }
  ReportPending();
  if (_finished) return;
  if (_givingUp) return GoAtTheMonsters(*player);
  // The map again after a revive plays out as it did, to the same death, unless the bot does something else: it
  // sets off a little later each time, so the patrols stand elsewhere when it comes.
  if (_waitAfterDeath) {
    _waitAfterDeath = false;
    _waitUntil = now + kDeathDelaySeconds * static_cast<double>(_deaths % kDeathDelaySteps);
    _lifeBegun = false;
  }
  if (now < _waitUntil) return Lift();
  Steer(*player, portal);
}

namespace {
// Path length from `from` to `to` along the mesh, or a negative number when it cannot be walked.
float PathLength(engine::Vec3 from, engine::Vec3 to) {
  engine::NavMeshPath path;
  if (!engine::NavMesh::CalculatePath(from, to, &path) || path.Status != engine::NavMeshPathStatus::Complete) {
    return -1.f;
  }
  return path.Length();
}
// How far a monster is to go for: along the mesh, or, where it cannot be walked to, the straight line and 20 m more,
// so that any it can walk to comes first.
float ReachLength(engine::Vec3 from, engine::Vec3 to) {
  const float length = PathLength(from, to);
  return length < 0.f ? FlatDistance(from, to) + 20.f : length;
}
}  // namespace

void AutoPlayer::ReportGivenUp(const std::string& next) const {
  char line[200];
  std::snprintf(line, sizeof line, "autoplay: gave up on %s: %s %.1f s later, on at %s", _place.c_str(),
                _restartTaken ? "the assassin fell, the level restarts" : "the game moved on",
                _engine.GetTime().realTime - _gaveUpAt, next.c_str());
  engine::Log::Info(line);
}

void AutoPlayer::BeginSubLevel(const std::string& place, double now) {
  _place = place;
  _progress = Progress();
  _startTime = now;
  _startRealTime = _engine.GetTime().realTime;
  _kills = _deaths = 0;
  _waitAfterDeath = false;
  _waitUntil = -1.0;
  const auto& save = DataCtl::Instance().Player;
  if (!_pending && save) _goldAtStart = save->Gold;
  _hasCorner = false;
  _nextPath = 0;
  _threats.Clear();
  _prey = {};
  _passUntil = -1.0;
  _skipped.clear();
  _upgradeOpens = 0;
  _escapeUntil = -1.0;
  _nextStep = 0;
  _boldUntil = -1.0;
  _progressAt = now;
  _stayedSince = now;
  _bestDistance = 1e9f;
  _lifeBegun = false;
  _givingUp = false;
  _restartTaken = false;
}

void AutoPlayer::GoAtTheMonsters(const GamePlayerCtl& player) {
  const engine::Vec3 pos = player.GetTransform().Position();
  _threats.Build(_engine, _engine.GetTime().time, _engine.GetTime().deltaTime);
  const ThreatMap::Watcher* nearest = nullptr;
  float nearestLength = 1e9f;
  for (const ThreatMap::Watcher& w : _threats.Watchers()) {
    if (!w.Targetable) continue;
    const float length = ReachLength(pos, w.Position);
    if (length < nearestLength) nearestLength = length, nearest = &w;
  }
  const int64_t frame = _engine.GetTime().frameCount;
  if (Tracing() && frame % 30 == 0) {
    char t[260];
    std::snprintf(
        t, sizeof t,
        "trace t=%.1f GIVE UP pos=(%.1f,%.1f) hp=%lld at=(%.1f,%.1f) d%.1f path%.1f corner=(%.1f,%.1f) %s mov%d",
        _engine.GetTime().time, pos.x, pos.z, static_cast<long long>(player.BaseAttr().HP),
        nearest ? nearest->Position.x : 0.f, nearest ? nearest->Position.z : 0.f,
        nearest ? FlatDistance(pos, nearest->Position) : -1.f, nearest ? nearestLength : -1.f, _corner.x, _corner.z,
        nearest ? "" : "no monster", player.IsMoving());
    engine::Log::Info(t);
  }
  if (!nearest) return Lift();
  // In reach it stands: the assassin swings by itself, and takes the blows.
  const float reach = player.Display() ? player.Display()->AttackRange : 1.5f;
  if (FlatDistance(pos, nearest->Position) < reach * 0.9f) return Lift();
  if (frame >= _nextPath || (_hasCorner && FlatDistance(pos, _corner) < kCornerReached)) {
    _nextPath = frame + kPathEveryFrames;
    UpdateCorner(pos, nearest->Position);
  }
  engine::Vec2 dir{_corner.x - pos.x, _corner.z - pos.z};
  const float length = std::hypot(dir.x, dir.y);
  if (length < 1e-4f) return Lift();
  const float deflection = player.PhysicalStrength() > 0.f ? kSprint : kWalk;
  Press({dir.x / length * deflection, dir.y / length * deflection});
}

namespace {

// The free pick, best first: chains of dash-kills, then what adds to the ambush, then the skills that follow it.
int SkillPreference(GameSkillType type) {
  static const GameSkillType kOrder[] = {
      GameSkillType::Shadowstep,      GameSkillType::DeathMark,   GameSkillType::Backstab,
      GameSkillType::AmbushDMGBoost,  GameSkillType::Thriller,    GameSkillType::ClawAttack,
      GameSkillType::LightningStrike, GameSkillType::VilePoisons, GameSkillType::Dissever,
  };
  for (size_t i = 0; i < std::size(kOrder); ++i) {
    if (kOrder[i] == type) return static_cast<int>(i);
  }
  return static_cast<int>(std::size(kOrder));
}
}  // namespace

const ThreatMap::Watcher* AutoPlayer::Blocker(engine::Vec3 pos, engine::Vec3 to, bool posted) const {
  engine::NavMeshPath path;
  if (!engine::NavMesh::CalculatePath(pos, to, &path) || path.Corners.empty()) return nullptr;
  const ThreatMap::Watcher* best = nullptr;
  float bestAlong = kBlockAhead;
  for (const ThreatMap::Watcher& w : _threats.Watchers()) {
    if (!w.Targetable || w.Stunned || w.Boss) continue;
    // The nearest point of the path ahead to the monster, and how far along the path that is.
    float along = 0.f;
    engine::Vec3 a = pos;
    for (const engine::Vec3& b : path.Corners) {
      const float seg = FlatDistance(a, b);
      float t = 0.f;
      if (seg > 1e-4f) {
        t = ((w.Position.x - a.x) * (b.x - a.x) + (w.Position.z - a.z) * (b.z - a.z)) / (seg * seg);
        t = std::clamp(t, 0.f, 1.f);
      }
      const engine::Vec3 q{a.x + (b.x - a.x) * t, a.y, a.z + (b.z - a.z) * t};
      if (!posted && FlatDistance(q, w.Position) < kBlockRadius && along + seg * t < bestAlong) {
        bestAlong = along + seg * t;
        best = &w;
        break;
      }
      // One posted beside the way that looks across it, near ahead: waiting never clears its cone. Its cone as it
      // is, without the margins the steps keep: the way may pass just outside it.
      bool watched = false;
      if (posted && w.Held >= kPostedSeconds) {
        for (float u = 0.f; u < seg && along + u < std::min(bestAlong, kPostAhead); u += 0.5f) {
          const engine::Vec3 p{a.x + (b.x - a.x) * u / seg, a.y, a.z + (b.z - a.z) * u / seg};
          if (ThreatMap::ExposureTo(w, p, 0.f, 0.f, 0.f) > 0.f) {
            bestAlong = along + u;
            best = &w;
            watched = true;
            break;
          }
        }
      }
      if (watched) break;
      along += seg;
      if (along > kBlockAhead) break;
      a = b;
    }
  }
  return best;
}

std::optional<engine::Vec3> AutoPlayer::OutOfSightAhead(engine::Vec3 pos, const ThreatMap::Watcher& seer,
                                                        const engine::GameObject* portal) const {
  // The way on: to the portal, or to the boss.
  std::optional<engine::Vec3> way;
  if (portal) way = portal->GetTransform().Position();
  for (const ThreatMap::Watcher& w : _threats.Watchers()) {
    if (!way && w.Boss && w.Targetable) way = w.Position;
  }
  if (!way) return std::nullopt;
  engine::NavMeshPath path;
  if (!engine::NavMesh::CalculatePath(pos, *way, &path) || path.Corners.empty()) return std::nullopt;
  float along = 0.f;
  engine::Vec3 a = pos;
  for (const engine::Vec3& b : path.Corners) {
    const float seg = FlatDistance(a, b);
    for (float t = 0.f; t < seg && along + t < kOutOfSightAhead; t += 0.5f) {
      const engine::Vec3 q{a.x + (b.x - a.x) * t / seg, a.y, a.z + (b.z - a.z) * t / seg};
      if (FlatDistance(q, pos) < 1.f) continue;
      // Out of its sight whichever way it turns (a wall between, or beyond its reach), and out of the other cones.
      if (ThreatMap::ExposureTo(seer, q, 0.5f, 0.5f, 180.f) > 0.f) continue;
      if (_threats.Exposure(q, 0.5f, kConeMarginDistance, kConeMarginDegrees) > 0.f) return std::nullopt;
      return q;
    }
    along += seg;
    if (along >= kOutOfSightAhead) break;
    a = b;
  }
  return std::nullopt;
}

bool AutoPlayer::ChooseGoal(const GamePlayerCtl& player, const engine::GameObject* portal, Goal& goal) {
  const engine::Vec3 pos = player.GetTransform().Position();
  goal = Goal{};
  const float reach = player.Display() ? player.Display()->AttackRange : 1.5f;
  const bool hasPortal = portal != nullptr;
  const bool ambushReady = player.StunnedCD() <= 0.5f;
  const double now = _engine.GetTime().time;

  // Seen: a monster that sees the assassin strikes from where it stands, so close in on it and strike first.
  const ThreatMap::Watcher* seer = nullptr;
  float seerDistance = 1e9f;
  for (const ThreatMap::Watcher& w : _threats.Watchers()) {
    if (!w.SeesPlayer || !w.Targetable) continue;
    const float d = FlatDistance(w.Position, pos);
    if (d < seerDistance) seerDistance = d, seer = &w;
  }
  // A fight the assassin would win standing (the monster stunned, an ambush to come, or it falls well before the
  // assassin would): strike. Otherwise out of its sight until the ambush is ready again.
  const auto& own = player.BaseAttr();
  auto winnable = [&](const ThreatMap::Watcher& w) {
    if (ambushReady || (w.Stunned && w.Monster->StunnedTime() > 0.8f)) return true;
    const GameMonsterDisplay* d = w.Monster->MonsterDisplay();
    const double theirRate =
        static_cast<double>(w.Monster->BaseAttr().ATK) / (d ? std::max(d->AttackSpaceTime, 0.2f) : 1.f);
    const double ourRate = static_cast<double>(own.ATK) * kSwingsPerSecond * 0.5;
    if (ourRate <= 0.0) return false;
    const double toKill = static_cast<double>(w.Hp) / ourRate;
    const double toDie = theirRate > 0.0 ? static_cast<double>(own.HP) / theirRate : 1e9;
    return toKill < toDie * kWinMargin;
  };
  // What one ambush and the stun after it take off a monster, in attacks: the ambush strikes for three, and the
  // plain swings while it stands stunned add about five. Skills add a little, kept as margin.
  const double cycle = kCycleAttacks * static_cast<double>(own.ATK);
  auto killable = [&](const ThreatMap::Watcher& w) { return static_cast<double>(w.Hp) <= cycle; };
  // A stunned one the swings will not fell before it wakes: out of its reach, so that the assassin slips back into
  // sneaking (which clears the ambush), and the next ambush stuns it again before it can look round.
  auto keepStunned = [&](const ThreatMap::Watcher& w) {
    if (!w.Stunned || ambushReady) return false;
    const float left = w.Monster->StunnedTime();
    // A plain swing strikes for half the attack.
    const double swings = static_cast<double>(left) * kSwingsPerSecond;
    if (static_cast<double>(w.Hp) <= swings * 0.5 * static_cast<double>(own.ATK)) return false;
    const float countdown =
        player.PrepareSneakingTime() > 0.f ? player.PrepareSneakingTime() : GamePlayerCtl::C_SNEAK_COUNTDOWN;
    if (left <= countdown + kRelockSeconds) return false;
    const float d = FlatDistance(w.Position, pos);
    const engine::Vec3 out{pos.x - w.Position.x, 0.f, pos.z - w.Position.z};
    goal.Point = d < 1e-3f ? pos : w.Position + out * (kStandOff / d);
    goal.Wait = d >= kStandOff - 0.25f;
    if (Tracing() && _engine.GetTime().frameCount % 30 == 0) {
      char t[200];
      std::snprintf(t, sizeof t, "trace t=%.1f LOCK %s d%.2f left%.2f prep%.2f fight%d sneak%d wait%d", now,
                    w.Monster->GetGameObject().Name().c_str(), d, left, player.PrepareSneakingTime(),
                    player.IsFightPose(), player.IsSneaking(), goal.Wait);
      engine::Log::Info(t);
    }
    return true;
  };
  // On a boss's map there is no way out: a stunned one the bot has at hand is kept stunned till it falls. So is one
  // that has seen the assassin, stunned, with no portal near to slip out through: awake, it strikes from where it
  // stands.
  const bool keepAtIt = !hasPortal;
  const float portalLength = hasPortal ? PathLength(pos, portal->GetTransform().Position()) : -1.f;
  // The one hunted stands stunned and the ambush will not fell it: past it at a run while it stands, before it or
  // the others can look.
  if (hasPortal && _prey) {
    for (const ThreatMap::Watcher& w : _threats.Watchers()) {
      if (w.Id == _prey && w.Stunned && !killable(w) && !w.Boss) {
        _passUntil = now + w.Monster->StunnedTime();
        _passed = w.Position;
      }
    }
  }
  // Stood long before a door that a posted guard looks through: no wait clears its cone, so through it at a run.
  if (hasPortal && now >= _passUntil && now - _stayedSince > kPostWaitSeconds) {
    const ThreatMap::Watcher* post = Blocker(pos, portal->GetTransform().Position(), true);
    if (post && post->Held >= kPostedSeconds) {
      _passUntil = now + kDashSeconds;
      _passed = post->Position;
      _stayedSince = now;
      if (Tracing()) {
        char t[160];
        std::snprintf(t, sizeof t, "trace t=%.1f DASH pos=(%.1f,%.1f) past %s at (%.1f,%.1f)", now, pos.x, pos.z,
                      post->Monster->GetGameObject().Name().c_str(), post->Position.x, post->Position.z);
        engine::Log::Info(t);
      }
    }
  }
  // Once well past it, carefully again: the run would carry it into the next one's sight.
  if (hasPortal && now < _passUntil && FlatDistance(pos, _passed) < kPassDistance) {
    _prey = {};
    goal.Point = portal->GetTransform().Position();
    goal.Charge = true;
    return true;
  }
  if (seer && seerDistance < seer->Radius + 1.5f) {
    if ((keepAtIt || portalLength >= kFleeToPortal) && keepStunned(*seer)) return true;
    goal.Point = seer->Position;
    // One the ambush cannot fell sees the assassin: its blows outlast the stun, so out through the portal when it is
    // near rather than a fight.
    if (!seer->Stunned && !killable(*seer) && portalLength >= 0.f && portalLength < kFleeToPortal) {
      goal.Point = portal->GetTransform().Position();
      goal.Charge = true;
      return true;
    }
    // A charge at one the ambush cannot fell ends in its blows once the stun is over: only when it is at hand.
    const bool atHand = seerDistance < reach * 1.5f || seer->Stunned;
    if (winnable(*seer) && (killable(*seer) || atHand)) {
      goal.Charge = true;
      goal.Strike = seerDistance < reach * 0.9f;
    } else if (const auto ahead = OutOfSightAhead(pos, *seer, portal)) {
      // Its sight ends a few steps on along the way: on, at a run, rather than back into the open.
      goal.Point = *ahead;
      goal.Charge = true;
    } else {
      goal.Hide = true;
      goal.From = seer->Position;
    }
    return true;
  }

  // What lies near the way: chests, shrines, pickups (a heal only when it would heal).
  const auto& attr = player.BaseAttr();
  const bool hurt = attr.HP < attr.MaxHP * 7 / 10;
  std::optional<engine::Vec3> item;
  float itemLength = 1e9f;
  // Where most monsters outlast an ambush, every step off the way to the portal is a risk: only what lies near it.
  int strong = 0, watchers = 0;
  for (const ThreatMap::Watcher& w : _threats.Watchers()) {
    if (!w.Targetable || w.Boss) continue;
    ++watchers;
    if (!killable(w)) ++strong;
  }
  const bool onTheWayOnly = portalLength >= 0.f && strong * 2 > watchers;
  auto consider = [&](engine::Vec3 at) {
    const float length = PathLength(pos, at);
    if (length < 0.f || length >= itemLength) return;
    if (onTheWayOnly) {
      const float on = PathLength(at, portal->GetTransform().Position());
      if (on < 0.f || length + on - portalLength > kDetour) return;
    }
    itemLength = length, item = at;
  };
  for (GameEnvChest* chest : _engine.FindObjectsOfType<GameEnvChest>()) {
    const GameEnvChestDisplay* display = chest->Display();
    if (display && !display->IsOpened()) consider(display->GetTransform().Position());
  }
  for (GameSkillPoint* shrine : _engine.FindObjectsOfType<GameSkillPoint>()) {
    const auto* box = shrine->GetGameObject().GetComponent<engine::Collider>();
    if (box && box->Enabled()) consider(shrine->GetTransform().Position());
  }
  for (GameEnvBuff* pickup : _engine.FindObjectsOfType<GameEnvBuff>()) {
    if (pickup->BuffType() != GameEnvBuffEffect::HPRecovery || hurt) consider(pickup->GetTransform().Position());
  }

  // The hunt: the nearest monster that can be struck; the boss last while others live.
  const ThreatMap::Watcher* prey = nullptr;
  // Hit points carry from map to map: a wounded assassin leaves the optional fights alone.
  const bool fit = own.HP * 100 >= own.MaxHP * kHuntHealthPercent;
  const bool huntTime = _engine.GetTime().time - _startTime < kHuntBudgetSeconds;
  if (!hasPortal || (_limits.hunt && _deaths == 0 && fit && huntTime)) {
    float preyLength = 1e9f;
    for (const ThreatMap::Watcher& w : _threats.Watchers()) {
      if (!w.Targetable) continue;
      // Only what one ambush fells is worth the risk, but a boss, who must fall for the map to end.
      if (!w.Boss && !killable(w)) continue;
      // One it could not get at for long is left alone for a while, unless it is the last.
      if (_skipped.count(w.Id) && _skipped.at(w.Id) > _engine.GetTime().time) continue;
      float length = ReachLength(pos, w.Position);
      if (w.Boss) length += 30.f;
      if (w.Id == _prey) length -= 3.f;  // keep to the one chosen unless another is clearly nearer
      if (length < preyLength) preyLength = length, prey = &w;
    }
    // Nothing else to hunt: the boss, even one left alone a while ago, rather than standing about.
    if (!prey && !hasPortal) {
      for (const ThreatMap::Watcher& w : _threats.Watchers()) {
        if (w.Boss && w.Targetable) prey = &w;
      }
    }
    if (item && itemLength < 10.f && (!prey || itemLength < preyLength)) prey = nullptr;
  }
  // On the way to the portal, one the ambush cannot fell that stands in the way (a corridor it walks up and down):
  // the ambush stuns it, and the assassin walks on past it while it stands.
  if (!prey && hasPortal && ambushReady) {
    if (const ThreatMap::Watcher* blocker = Blocker(pos, portal->GetTransform().Position(), false)) {
      if (!killable(*blocker)) prey = blocker;
    }
  }
  _prey = prey ? prey->Id : engine::ObjectId{};
  if (prey) {
    const GameMonsterCtl* m = prey->Monster;
    const float d = FlatDistance(prey->Position, pos);
    const bool stunned = prey->Stunned && m->StunnedTime() > 0.4f;
    if (keepAtIt && keepStunned(*prey)) return true;
    if (d < reach * 0.9f && (stunned || ambushReady || winnable(*prey))) {
      goal.Point = prey->Position;
      goal.Strike = true;
      if (prey->Boss) _bossStruckAt = now;
      return true;
    }
    // Round and round near a boss whose walk and cones never let the assassin at its back, the ambush ready: through
    // them for a moment.
    if (prey->Boss && ambushReady && d < kBossNear && now - _bossStruckAt > kBossBoldAfter && now >= _boldUntil) {
      _boldUntil = now + kBoldSeconds;
      _bossStruckAt = now;
    }
    if (!stunned && !ambushReady && !winnable(*prey)) {
      // The ambush is not ready: out of its sight until it is, then from behind again.
      goal.Point = prey->Position;
      goal.Hide = true;
      goal.From = prey->Position;
      return true;
    }
    engine::Vec3 back = m->GetTransform().Forward();
    back.y = 0.f;
    const float len = std::hypot(back.x, back.z);
    goal.Point = stunned || len < 1e-4f ? prey->Position : prey->Position - back * (reach * 0.6f / len);
    return true;
  }
  if (item) {
    goal.Point = *item;
    return true;
  }
  if (!hasPortal) return false;
  goal.Point = portal->GetTransform().Position();
  return true;
}

void AutoPlayer::UpdateCorner(engine::Vec3 pos, engine::Vec3 goal) {
  engine::NavMeshPath path;
  _hasCorner = false;
  bool found = engine::NavMesh::CalculatePath(pos, goal, &path);
  if (found && path.Status == engine::NavMeshPathStatus::Partial) {
    // Not to be walked to: a jump pad that can be, the nearest first.
    float best = 1e9f;
    for (GameJumpPoint* pad : _engine.FindObjectsOfType<GameJumpPoint>()) {
      engine::NavMeshPath toPad;
      const engine::Vec3 at = pad->GetTransform().Position();
      if (!engine::NavMesh::CalculatePath(pos, at, &toPad) || toPad.Status != engine::NavMeshPathStatus::Complete) {
        continue;
      }
      if (toPad.Length() < best) best = toPad.Length(), path = toPad;
    }
  }
  if (found) {
    for (const engine::Vec3& c : path.Corners) {
      if (FlatDistance(pos, c) >= kCornerReached) {
        _corner = c;
        _hasCorner = true;
        break;
      }
    }
  }
  if (!_hasCorner) _corner = goal, _hasCorner = true;
}

engine::Vec2 AutoPlayer::ChooseStep(const GamePlayerCtl& player, const Goal& goal, bool& sprint) {
  const engine::Vec3 pos = player.GetTransform().Position();
  const double now = _engine.GetTime().time;
  engine::Vec2 toward{_corner.x - pos.x, _corner.z - pos.z};
  const float length = std::hypot(toward.x, toward.y);
  if (length > 1e-4f) toward = {toward.x / length, toward.y / length};
  const bool quietNeeded = _threats.InHearing(pos, kQuietMargin);
  sprint = !quietNeeded && player.PhysicalStrength() > 20.f;
  // Away from one at its heels: it follows faster than the assassin walks, and knows where it is anyway.
  if (goal.Hide && FlatDistance(pos, goal.From) < kAtHeels) sprint = player.PhysicalStrength() > 0.f;
  // A jump pad throws the assassin wherever it leads, among whatever watches there: only the one on the way.
  std::vector<engine::Bounds> pads;
  for (GameJumpPoint* pad : _engine.FindObjectsOfType<GameJumpPoint>()) {
    const auto* box = pad->GetGameObject().GetComponent<engine::Collider>();
    if (!box || !box->Enabled()) continue;
    const engine::Bounds b = box->WorldBounds();
    if (!InGrownBox(b, _corner, 0.1f) && !InGrownBox(b, goal.Point, 0.1f)) pads.push_back(b);
  }
  auto onPad = [&](engine::Vec3 q) {
    return std::any_of(pads.begin(), pads.end(),
                       [&](const engine::Bounds& b) { return InGrownBox(b, q, kBodyRadius); });
  };
  const float charge = player.GetSprintSpeed() * 0.3f;
  if (goal.Charge && !onPad({pos.x + toward.x * charge, pos.y, pos.z + toward.y * charge})) {
    sprint = player.PhysicalStrength() > 0.f;
    return toward;
  }
  const bool bold = now < _boldUntil;
  const float speed = sprint ? player.GetSprintSpeed() : player.GetMoveSpeed();
  // Steps that end off the mesh, against a wall or on a pad not on the way go nowhere.
  auto walkable = [&](engine::Vec3 q) {
    engine::NavMeshHit hit;
    return !onPad(q) && engine::NavMesh::SamplePosition(q, 0.8f, &hit) && FlatDistance(hit.Position, q) < 0.3f;
  };
  auto risk = [&](engine::Vec3 q, float ahead) {
    float r = _threats.Exposure(q, ahead, kConeMarginDistance, kConeMarginDegrees);
    // Not yet sneaking: stay out of earshot until the assassin is.
    if (!player.IsSneaking() && player.ForceSneakingTime() <= 0.f && _threats.InHearing(q, 0.5f)) r += 1.5f;
    return r;
  };
  const float hereRisk = risk(pos, 0.3f);
  float bestScore = -1e9f;
  engine::Vec2 best{0.f, 0.f};
  auto score = [&](engine::Vec2 d, bool onPath) {
    const engine::Vec3 nearStep{pos.x + d.x * speed * 0.25f, pos.y, pos.z + d.y * speed * 0.25f};
    const engine::Vec3 farStep{pos.x + d.x * speed * 0.6f, pos.y, pos.z + d.y * speed * 0.6f};
    // The path's own corners lie on the mesh: the way to the next one is always open.
    if (onPath ? onPad(nearStep) : !walkable(nearStep)) return -1e9f;
    float s = 0.f;
    if (goal.Hide) {
      // Away from the prey while it could look, never further than just out of its cone.
      const float now = FlatDistance(pos, goal.From), then = FlatDistance(farStep, goal.From);
      s = then > now || now < 7.f ? (then - now) * 0.5f : 0.f;
    } else {
      s = d.x * toward.x + d.y * toward.y;
    }
    if (!bold) s -= 4.f * std::max(risk(nearStep, 0.25f), risk(farStep, 0.6f));
    return s;
  };
  // Standing still: good while out of sight, bad inside a cone.
  bestScore = goal.Hide ? -4.f * hereRisk : -0.35f - 4.f * hereRisk;
  if (bold || length < 1e-4f) bestScore = -1e8f;
  const float first = score(toward, true);
  if (first > bestScore) bestScore = first, best = toward;
  for (int i = 0; i < kDirections; ++i) {
    const float a = static_cast<float>(i) * 6.2831853f / kDirections;
    const engine::Vec2 d{std::sin(a), std::cos(a)};
    const float s = score(d, false);
    if (s > bestScore + 1e-4f) bestScore = s, best = d;
  }
  return best;
}

engine::Vec2 AutoPlayer::Sidestep(const GamePlayerCtl& player, const Goal& goal) {
  const engine::Vec3 pos = player.GetTransform().Position();
  const float reach = player.Display() ? player.Display()->AttackRange : 1.5f;
  const engine::Vec3 target = player.Target() ? player.Target()->GetTransform().Position() : goal.Point;
  // What the others do to a spot: the sight of those that follow the assassin (each strikes or shoots from where it
  // stands), the cones of the rest.
  auto others = [&](engine::Vec3 q) {
    float r = 0.f;
    for (const ThreatMap::Watcher& w : _threats.Watchers()) {
      if (FlatDistance(w.Position, target) < 0.3f) continue;
      r += w.Tracking ? ThreatMap::SightLineOf(w, q, 0.3f) : ThreatMap::ExposureTo(w, q, 0.3f, 0.3f, 5.f);
    }
    return r;
  };
  const float here = others(pos);
  if (here <= 0.f) return {};
  float best = here - kSidestepGain;
  engine::Vec2 step{};
  for (float length : {0.35f, 0.7f}) {
    for (int i = 0; i < kDirections; ++i) {
      const float a = static_cast<float>(i) * 6.2831853f / kDirections;
      const engine::Vec2 d{std::sin(a), std::cos(a)};
      const engine::Vec3 q{pos.x + d.x * length, pos.y, pos.z + d.y * length};
      if (FlatDistance(q, target) > reach * 0.9f) continue;
      engine::NavMeshHit hit;
      if (!engine::NavMesh::SamplePosition(q, 0.8f, &hit) || FlatDistance(hit.Position, q) > 0.3f) continue;
      const float r = others(q);
      if (r < best) best = r, step = d;
    }
  }
  return step;
}

void AutoPlayer::Steer(GamePlayerCtl& player, const engine::GameObject* portal) {
  const engine::Vec3 pos = player.GetTransform().Position();
  const double now = _engine.GetTime().time;
  _threats.Build(_engine, now, _engine.GetTime().deltaTime);
  if (!_lifeBegun) {
    _lifeBegun = true;
    _bossStruckAt = now;
  }
  if (Tracing()) {
    // Each hit taken, with the monsters near enough to have dealt it.
    const int64_t hp = player.BaseAttr().HP;
    if (hp < _tracedHp) {
      std::string near;
      for (const auto& w : _threats.Watchers()) {
        if (FlatDistance(w.Position, pos) > 12.f) continue;
        char b[120];
        std::snprintf(b, sizeof b, " [%s d%.1f st%d sees%d hp%lld]", w.Monster->GetGameObject().Name().c_str(),
                      FlatDistance(w.Position, pos), static_cast<int>(w.Monster->State()), w.SeesPlayer,
                      static_cast<long long>(w.Hp));
        near += b;
      }
      char t[160];
      std::snprintf(t, sizeof t, "trace hurt t=%.1f pos=(%.1f,%.1f) hp %lld -> %lld", now, pos.x, pos.z,
                    static_cast<long long>(_tracedHp), static_cast<long long>(hp));
      engine::Log::Info(t + near);
    }
    _tracedHp = hp;
  }
  // At the portal the game takes over and waits for the assassin to stand: the finger lifts, as a player's would.
  if (portal) {
    if (const auto* box = portal->GetComponent<engine::Collider>()) {
      // Well inside the body's reach of the volume: at the very edge the game may not count it as touching.
      const engine::Vec2 o = FlatOutside(box->WorldBounds(), pos);
      if (std::hypot(o.x, o.y) < kBodyRadius - kPortalMargin) {
        if (Tracing() && _engine.GetTime().frameCount % 60 == 0) {
          char t[160];
          std::snprintf(t, sizeof t, "trace t=%.1f AT PORTAL pos=(%.2f,%.2f) mov%d spd%.2f blk%d", now, pos.x, pos.z,
                        player.IsMoving(), player.CurrentSpeed(), player.IsBlockedControl());
          engine::Log::Info(t);
        }
        return Lift();
      }
    }
  }
  Goal goal;
  const bool hasGoal = ChooseGoal(player, portal, goal);
  if (Tracing() && _threats.ProjectilesLandedNow() > 0) {
    std::string shooters;
    for (const ThreatMap::Watcher& w : _threats.Watchers()) {
      if (!w.Caster) continue;
      char b[96];
      std::snprintf(b, sizeof b, " [(%.1f,%.1f) d%.1f r%.1f sees%d aim%d]", w.Position.x, w.Position.z,
                    FlatDistance(w.Position, pos), w.Radius, w.SeesPlayer, w.Aiming);
      shooters += b;
    }
    char t[160];
    std::snprintf(t, sizeof t, "trace t=%.2f SHOT landed pos=(%.1f,%.1f) hp=%lld S%d C%d H%d shooters", now, pos.x,
                  pos.z, (long long)player.BaseAttr().HP, goal.Strike, goal.Charge, goal.Hide);
    engine::Log::Info(t + shooters);
  }
  if (!hasGoal || goal.Wait) return Lift();
  // In reach the player strikes by itself; the finger lifts so it stands still for the blow.
  if (goal.Strike) {
    if (Tracing() && _engine.GetTime().frameCount % 30 == 0) {
      char t[900];
      std::string ms;
      for (const auto& w : _threats.Watchers()) {
        char b[120];
        std::snprintf(b, sizeof b, " [m(%.1f,%.1f) d%.1f hp%lld st%d sees%d]", w.Position.x, w.Position.z,
                      FlatDistance(w.Position, pos), (long long)w.Hp, (int)w.Monster->State(), w.SeesPlayer);
        ms += b;
      }
      std::snprintf(t, sizeof t, "trace t=%.1f STRIKE pos=(%.1f,%.1f) hp=%lld stunCD=%.1f tgt%d pst%d %s", now, pos.x,
                    pos.z, (long long)player.BaseAttr().HP, player.StunnedCD(), player.Target() != nullptr,
                    (int)player.State(), ms.c_str());
      engine::Log::Info(t);
    }
    // A skill waiting for its swing: a step towards the target lets the swing start.
    if (player.State() == GamePlayerState::SkillAttack && player.Target()) {
      const engine::Vec3 at = player.Target()->GetTransform().Position();
      engine::Vec2 d{at.x - pos.x, at.z - pos.z};
      const float len = std::hypot(d.x, d.y);
      if (len > 1e-3f) return Press({d.x / len * kWalk, d.y / len * kWalk});
    }
    const engine::Vec2 side = Sidestep(player, goal);
    if (std::hypot(side.x, side.y) > 1e-4f) return Press({side.x * kWalk, side.y * kWalk});
    return Lift();
  }
  // No nearer to the goal for long (a cone that never looks away): walk through the cones for a while.
  const float distance = FlatDistance(pos, goal.Point);
  if (FlatDistance(goal.Point, _lastGoal) > 2.f || distance < _bestDistance - 0.5f) {
    _bestDistance = distance;
    _progressAt = now;
  }
  _lastGoal = goal.Point;
  // Nowhere at all for longer, whatever the goal (one that keeps changing never counts as no nearer): the same.
  if (FlatDistance(pos, _stayedAt) > 1.f) _stayedAt = pos, _stayedSince = now;
  if (now - _stayedSince > kStayedSeconds) {
    _stayedSince = now;
    _boldUntil = now + kBoldSeconds;
  }
  if (!goal.Hide && now - _progressAt > kPatienceSeconds) {
    if (_prey && _threats.Watchers().size() > 1) {
      // Hunting one no way round the cones reaches: another first.
      _skipped[_prey] = now + kSkipSeconds;
      _progressAt = now;
      return Lift();
    }
    _boldUntil = now + kBoldSeconds;
    _progressAt = now;
    _bestDistance = distance;
  }
  const int64_t frame = _engine.GetTime().frameCount;
  if (frame >= _nextPath || (_hasCorner && FlatDistance(pos, _corner) < kCornerReached)) {
    _nextPath = frame + kPathEveryFrames;
    UpdateCorner(pos, goal.Point);
  }
  // A choice holds for a few frames: a finger that lifts and lands every other frame takes the assassin nowhere.
  if (frame >= _nextStep || goal.Charge) {
    _step = ChooseStep(player, goal, _sprint);
    const bool stand = std::hypot(_step.x, _step.y) < 1e-4f;
    _nextStep = frame + (stand ? kStandFrames : kStepFrames);
  }
  engine::Vec2 dir = _step;
  const bool sprint = _sprint;
  if (std::hypot(dir.x, dir.y) < 1e-4f) {
    _stillSince = now;
    if (Tracing() && frame % 30 == 0) {
      char t[200];
      std::snprintf(t, sizeof t, "trace t=%.1f pos=(%.1f,%.1f) goal=(%.1f,%.1f) STAND H%d exp=%.2f sneak%d", now, pos.x,
                    pos.z, goal.Point.x, goal.Point.z, goal.Hide,
                    _threats.Exposure(pos, 0.3f, kConeMarginDistance, kConeMarginDegrees), player.IsSneaking());
      engine::Log::Info(t);
    }
    return Lift();
  }
  // Stuck against something (a wall corner, another actor): sidestep for a moment, one side then the other.
  if (FlatDistance(pos, _lastPos) > 0.05f) {
    _lastPos = pos;
    _stillSince = now;
  } else if (_down && now - _stillSince > kStuckSeconds) {
    _stillSince = now;
    _nextPath = 0;
    _escapeUntil = now + kEscapeSeconds;
    _escapeSide = -_escapeSide;
    _escapeDir = {-dir.y * _escapeSide, dir.x * _escapeSide};
  }
  if (now < _escapeUntil) dir = _escapeDir;
  if (Tracing() && frame % 30 == 0) {
    char t[300];
    std::snprintf(t, sizeof t,
                  "trace t=%.1f pos=(%.1f,%.1f) goal=(%.1f,%.1f) corner=(%.1f,%.1f) S%d C%d H%d bold%d dir=(%.2f,%.2f) "
                  "exp=%.2f hp=%lld sneak%d tgt%d blk%d mov%d spd%.2f",
                  now, pos.x, pos.z, goal.Point.x, goal.Point.z, _corner.x, _corner.z, goal.Strike, goal.Charge,
                  goal.Hide, now < _boldUntil, dir.x, dir.y, _threats.Exposure(pos, 0.f, 0.f, 0.f),
                  (long long)player.BaseAttr().HP, player.IsSneaking(), player.Target() != nullptr,
                  player.IsBlockedControl(), player.IsMoving(), player.CurrentSpeed());
    engine::Log::Info(t);
  }
  const float deflection = sprint ? kSprint : kWalk;
  Press({dir.x * deflection, dir.y * deflection});
}

bool AutoPlayer::AnswerScreen() {
  // By screen, what a player going on would press, first choice first.
  static const char* const kChoices[] = {
      "Button_Upgrade",         // the skill offer's free pick; the upgrade screen's purchase while the gold lasts
      "Button_UpgradeAD",       // the other offers, through an advert each
      "Button_Ad",              // a cleared map's reward multiplied through an advert
      "Button_Continue",        // a cleared map; a lost one revived through an advert
      "Button_Go",              // the next level
      "Button_Restart",         // the whole chain played: the next pass; a lost map the revive did not save
      "Button_Close",           // the upgrade screen after its purchases, the skill offer, the skill list
      "p_boost_innate_result",  // the innate just bought, shown until tapped
      "Button_UpgradeAttr",     // the HUD's way to the upgrade screen, while the gold buys one
  };
  auto* events = _engine.GetSystem<engine::ui::EventSystem>();
  if (!events) return false;
  const engine::ui::Button* choice = nullptr;
  std::string screen;
  const std::vector<engine::ui::Button*> buttons = _engine.FindObjectsOfType<engine::ui::Button>();
  auto panelOf = [](const engine::GameObject& go) {
    const engine::GameObject* panel = &go;
    while (panel->GetTransform().Parent() && panel->GetTransform().Parent()->Parent()) {
      panel = &panel->GetTransform().Parent()->GetGameObject();
    }
    return panel;
  };
  // A screen just opened counts its visit afresh, and gets a moment: its advert buttons come alive on its first
  // frames, and a tap before that would take the choice after them.
  {
    const engine::GameObject* top = nullptr;
    for (const engine::ui::Button* b : buttons) {
      const engine::GameObject& go = b->GetGameObject();
      if (!go.ActiveInHierarchy() ||
          std::find(std::begin(kChoices), std::end(kChoices), go.Name()) == std::end(kChoices)) {
        continue;
      }
      const engine::GameObject* panel = panelOf(go);
      if (!top || panel->GetTransform().SiblingIndex() > top->GetTransform().SiblingIndex()) top = panel;
    }
    const std::string topName = top ? top->Name() : std::string();
    if (topName != _screen) {
      if (Tracing()) engine::Log::Info("trace screen " + topName + " after " + _screen);
      _screen = topName;
      _screenSince = _engine.GetTime().frameCount;
      _upgradesThisVisit = 0;
      _adTaps = 0;
    }
    if (!top) return false;
    if (topName != kHud && _engine.GetTime().frameCount < _screenSince + kSettleFrames) {
      Lift();
      return true;
    }
  }
  // The screen on top first (the panel right under the canvas root drawn last: a screen opened over another
  // takes the taps), then the first choice there, then the offer liked best.
  int bestPanel = -1;
  size_t bestChoice = std::size(kChoices);
  int bestRank = 1 << 30;
  for (const engine::ui::Button* b : buttons) {
    const engine::GameObject& go = b->GetGameObject();
    size_t choiceIndex = 0;
    while (choiceIndex < std::size(kChoices) && go.Name() != kChoices[choiceIndex]) ++choiceIndex;
    if (choiceIndex == std::size(kChoices) || !go.ActiveInHierarchy() || !b->IsInteractable()) continue;
    {
      const engine::GameObject* panel = panelOf(go);
      const int panelIndex = panel->GetTransform().SiblingIndex();
      const std::string& rootName = panel->Name();
      const std::string button = kChoices[choiceIndex];
      int rank = 0;
      if (rootName.find("upgrade_player_attr") != std::string::npos && button == "Button_Upgrade") {
        const auto& save = DataCtl::Instance().Player;
        const int32_t price = save ? ConfigCtl::Instance().FindInnateConsume(save->InnateLevel) : -1;
        if (!save || price < 0 || save->Gold < price || _upgradesThisVisit >= kUpgradesPerVisit) continue;
      }
      if (button == "Button_UpgradeAttr") {
        const auto& save = DataCtl::Instance().Player;
        const int32_t price = save ? ConfigCtl::Instance().FindInnateConsume(save->InnateLevel) : -1;
        // Between fights only: the screen stops the game, but a monster that sees the assassin does not wait.
        const GamePlayerCtl* player = _engine.FindObjectOfType<GamePlayerCtl>();
        const bool playing = player && !player->IsDead() && _engine.GetTime().time - _startTime > 2.0;
        if (!save || price < 0 || save->Gold < price || _upgradeOpens >= kUpgradeOpensPerMap || _threats.Seen() ||
            !playing || _givingUp) {
          continue;
        }
      }
      if (button == "Button_UpgradeAD" || button == "Button_Ad") {
        if (_adTaps >= kAdsPerVisit) continue;
      }
      const bool failed = rootName.find("mission_failed") != std::string::npos;
      // Given up, a player takes the level again from its start rather than the revive.
      if (button == "Button_Continue" && failed && _givingUp) continue;
      if (button == "Button_Restart" && failed && !_givingUp &&
          (_adTaps == 0 || _engine.GetTime().frameCount < _reviveTappedAt + kReviveWaitFrames)) {
        continue;  // the revive first, and time for its advert to play
      }
      const GameSelectBuff* offer = nullptr;
      for (const engine::Transform* t = &go.GetTransform(); t && !offer; t = t->Parent()) {
        offer = t->GetGameObject().GetComponent<GameSelectBuff>();
      }
      if (offer && (button == "Button_Upgrade" || button == "Button_UpgradeAD")) {
        // The offer this button belongs to, by the skill it raises.
        rank = 1000;
        for (const auto& s : offer->SelectSkills()) {
          const engine::GameObject* cell = s && s->UI ? s->UI.Get() : nullptr;
          if (!cell || !s->Conf) continue;
          for (const engine::Transform* t = &go.GetTransform(); t; t = t->Parent()) {
            if (&t->GetGameObject() == cell) rank = SkillPreference(s->Conf->Type);
          }
        }
      }
      const bool better = panelIndex != bestPanel     ? panelIndex > bestPanel
                          : choiceIndex != bestChoice ? choiceIndex < bestChoice
                                                      : rank < bestRank;
      if (!better) continue;
      bestPanel = panelIndex, bestChoice = choiceIndex, bestRank = rank;
      choice = b;
      screen = rootName;
    }
  }
  if (!choice) return false;
  Lift();
  const int64_t frame = _engine.GetTime().frameCount;
  if (frame < _nextTap) return true;
  // Screens open with a short animation: a tap every half second until the screen answers.
  _nextTap = frame + 30;
  const std::string& name = choice->GetGameObject().Name();
  if (name == "Button_Upgrade" && screen.find("upgrade_player_attr") != std::string::npos) ++_upgradesThisVisit;
  if (name == "Button_UpgradeAttr") ++_upgradeOpens;
  if (name == "Button_UpgradeAD" || name == "Button_Ad") ++_adTaps;
  if (name == "Button_Restart" && screen.find("mission_failed") != std::string::npos && _givingUp) {
    _restartTaken = true;
  }
  if (name == "Button_Continue" && screen.find("mission_failed") != std::string::npos) {
    ++_adTaps;
    _reviveTappedAt = frame;
  }
  if (Tracing()) engine::Log::Info("trace tap " + name + " on " + screen);
  auto* rect = choice->GetGameObject().GetComponent<engine::ui::RectTransform>();
  if (rect) Tap(rect->ScreenRect().Center());
  return true;
}

void AutoPlayer::Tap(engine::Vec2 screen) {
  auto* events = _engine.GetSystem<engine::ui::EventSystem>();
  const engine::Vec2 size = events->ScreenSize();
  const engine::Vec2 reference{screen.x * InputScriptPlayer::kReference.x / size.x,
                               screen.y * InputScriptPlayer::kReference.y / size.y};
  const engine::Vec2 at = InputScriptPlayer::ToScreen(reference, size);
  events->PointerDown(kPointer, at);
  events->PointerUp(kPointer, at);
}

void AutoPlayer::Press(engine::Vec2 offset) {
  auto* events = _engine.GetSystem<engine::ui::EventSystem>();
  if (!events) return;
  // Spots of the reference screen, placed as a script's are, so a recording of the bot plays back exactly.
  const engine::Vec2 size = events->ScreenSize();
  const engine::Vec2 anchor{540.f, 500.f};  // the lower middle of the screen: clear of the HUD's buttons
  if (!_down) {
    // The finger lands first and drags on the next frame: the stick takes hold where it lands, and a drag made in
    // the same frame would count as where it landed.
    _anchor = InputScriptPlayer::ToScreen(anchor, size);
    events->PointerDown(kPointer, _anchor);
    _down = true;
    return;
  }
  events->PointerMove(kPointer, InputScriptPlayer::ToScreen({anchor.x + offset.x, anchor.y + offset.y}, size));
}

void AutoPlayer::Lift() {
  if (!_down) return;
  if (auto* events = _engine.GetSystem<engine::ui::EventSystem>()) {
    const engine::ui::PointerEventData* p = events->Pointer(kPointer);
    events->PointerUp(kPointer, p ? p->Position : _anchor);
  }
  _down = false;
}

void AutoPlayer::EndSubLevel(const char* outcome) {
  if (Tracing()) {
    engine::Log::Info("trace shots landed " + std::to_string(_threats.ProjectilesLanded()) + " damage " +
                      std::to_string(_threats.ProjectileDamage()) + " on " + _place);
  }
  // Reported once the screens after the map are through, so the gold they pay counts for it.
  _pending = Ended{_place, _engine.GetTime().time - _startTime, _kills, _deaths, outcome};
}

void AutoPlayer::ReportPending() {
  if (!_pending) return;
  const Ended e = *_pending;
  _pending.reset();
  const auto& save = DataCtl::Instance().Player;
  const int64_t goldNow = save ? save->Gold : 0;
  ++_played;
  if (e.Outcome == "cleared") ++_cleared;
  if (e.Outcome == "timeout") ++_timedOut;
  _totalKills += e.Kills;
  _totalDeaths += e.Deaths;
  char line[240];
  std::snprintf(line, sizeof line, "autoplay: sub-level %s  %.1f s  kills %d  gold %+lld  deaths %d  %s%s",
                e.Place.c_str(), e.Seconds, e.Kills, static_cast<long long>(goldNow - _goldAtStart), e.Deaths,
                e.Outcome.c_str(), ResidentSize().c_str());
  _goldAtStart = goldNow;
  engine::Log::Info(line);
  if (_limits.subLevels > 0 && _played >= _limits.subLevels) Finish(0);
}

std::string AutoPlayer::ResidentSize() {
  // Resident pages of this process (Linux), so a long run shows whether memory stays flat.
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return {};
  long total = 0, resident = 0;
  const bool ok = std::fscanf(f, "%ld %ld", &total, &resident) == 2;
  std::fclose(f);
  if (!ok) return {};
  char text[48];
  std::snprintf(text, sizeof text, "  rss %.1f MB", double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0);
  return text;
}

void AutoPlayer::Finish(int code) {
  if (_finished) return;
  _finished = true;
  Lift();
  _engine.RequestQuit(code);
}

void AutoPlayer::OnApplicationQuit() {
  ReportPending();
  char line[200];
  std::snprintf(line, sizeof line, "autoplay: %d sub-levels played, %d cleared, %d kills, %d deaths, %d timed out",
                _played, _cleared, _totalKills, _totalDeaths, _timedOut);
  engine::Log::Info(line);
}

}  // namespace tolvek
