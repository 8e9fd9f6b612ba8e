#include "game/app/AutoPlayer.h"

#include <unistd.h>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/actors/GameActor.h"
#include "game/actors/GameActorDisplay.h"
#include "game/actors/GamePlayerCtl.h"
#include "game/app/InputScriptPlayer.h"
#include "game/core/EventManager.h"
#include "game/data/DataCtl.h"
#include "game/monsters/FieldOfView.h"
#include "game/monsters/GameMonsterCtl.h"

namespace tolvek {

namespace {
// Stick deflections in reference pixels: well inside the joystick's inner ring walks, far beyond it sprints.
constexpr float kWalk = 30.f;
constexpr float kSprint = 200.f;
// Another actor this close (world units) makes the bot walk: sprinting is heard.
constexpr float kQuietRadius = 9.f;
constexpr int kPathEveryFrames = 15;
constexpr float kCornerReached = 0.35f;
constexpr double kStuckSeconds = 2.0;
constexpr int kPointer = 0;

float FlatDistance(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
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
    EventManager::AddListener(GameEvent::GameplayPlayerDead, this, [this](const EventParams&) { ++_deaths; });
    _listening = true;
  }
  const auto& save = DataCtl::Instance().Player;
  if (!save) return;
  const double now = _engine.GetTime().time;
  const std::string place = Place();
  if (_place.empty()) {
    _startPass = save->PassCount;
  } else if (place != _place) {
    // On along the chain is a clear; back (a lost map restarts the level) is a loss.
    EndSubLevel(Progress() > _progress ? "cleared" : "lost");
  }
  if (place != _place) {
    _place = place;
    _progress = Progress();
    _startTime = now;
    _startRealTime = _engine.GetTime().realTime;
    _kills = _deaths = 0;
    if (!_pending) _goldAtStart = save->Gold;
    _hasCorner = false;
    _nextPath = 0;
  }
  if (save->PassCount - _startPass >= _limits.passes) {
    ReportPending();
    return Finish(0);
  }
  if (_engine.GetTime().realTime - _startRealTime > _limits.timeoutSeconds) {
    ReportPending();
    EndSubLevel("timeout");
    ReportPending();
    return Finish(1);
  }
  if (AnswerScreen()) return;
  GamePlayerCtl* player = _engine.FindObjectOfType<GamePlayerCtl>();
  if (!player || player->IsDead()) return Lift();
  ReportPending();
  if (_finished) return;
  Steer(*player);
}

bool AutoPlayer::ChooseGoal(const GamePlayerCtl& player, engine::Vec3& goal, bool& strike) const {
  const engine::Vec3 pos = player.GetTransform().Position();
  strike = false;
  engine::GameObject* portal = engine::GameObject::Find("Portal");
  const bool hasPortal = portal && portal->ActiveInHierarchy();
  // A map without a portal ends with its boss: hunt. A map with one is left by it, after the monsters on the way
  // unless a death here says the hunt is too dangerous.
  if (!hasPortal || (_limits.hunt && _deaths == 0)) {
    const GameMonsterCtl* best = nullptr;
    float bestDistance = 1e9f;
    for (GameMonsterCtl* m : _engine.FindObjectsOfType<GameMonsterCtl>()) {
      if (!m->CanBeTarget() || m->IsRemoved()) continue;
      const float d = FlatDistance(m->GetTransform().Position(), pos);
      if (d < bestDistance) bestDistance = d, best = m;
    }
    if (best) {
      // From behind: the spot a little short of the monster's back, out of its vision cone.
      const engine::Vec3 at = best->GetTransform().Position();
      engine::Vec3 back = best->GetTransform().Forward();
      back.y = 0.f;
      const float reach = player.Display() ? player.Display()->AttackRange : 1.5f;
      const float len = std::hypot(back.x, back.z);
      goal = len > 1e-4f ? at - back * (reach * 0.6f / len) : at;
      strike = bestDistance < reach * 0.9f;
      return true;
    }
  }
  if (!hasPortal) return false;
  goal = portal->GetTransform().Position();
  return true;
}

void AutoPlayer::Steer(GamePlayerCtl& player) {
  const engine::Vec3 pos = player.GetTransform().Position();
  engine::Vec3 goal;
  bool strike = false;
  if (!ChooseGoal(player, goal, strike)) return Lift();
  // In reach the player strikes by itself; the finger lifts so it stands still for the blow.
  if (strike) return Lift();
  const int64_t frame = _engine.GetTime().frameCount;
  const double now = _engine.GetTime().time;
  if (frame >= _nextPath || (_hasCorner && FlatDistance(pos, _corner) < kCornerReached)) {
    _nextPath = frame + kPathEveryFrames;
    engine::NavMeshPath path;
    _hasCorner = false;
    if (engine::NavMesh::CalculatePath(pos, goal, &path)) {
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
  // Stuck against something (a wall the path cuts, another actor): lift the finger and take the stick again.
  if (FlatDistance(pos, _lastPos) > 0.05f) {
    _lastPos = pos;
    _stillSince = now;
  } else if (_down && now - _stillSince > kStuckSeconds) {
    _stillSince = now;
    _nextPath = 0;
    return Lift();
  }
  engine::Vec2 dir{_corner.x - pos.x, _corner.z - pos.z};
  const float length = std::hypot(dir.x, dir.y);
  if (length < 1e-4f) return;
  dir = {dir.x / length, dir.y / length};
  // Sprinting is heard: walk while any live monster's hearing cone (or, lacking one, a fixed radius) reaches.
  bool someoneNear = false;
  for (GameMonsterCtl* m : _engine.FindObjectsOfType<GameMonsterCtl>()) {
    if (m->IsDead()) continue;
    const FieldOfView* hearing = m->HearingFow();
    const float radius = hearing ? hearing->viewRaidus + 1.f : kQuietRadius;
    if (FlatDistance(m->GetTransform().Position(), pos) < radius) someoneNear = true;
  }
  const float deflection = someoneNear ? kWalk : kSprint;
  Press({dir.x * deflection, dir.y * deflection});
}

bool AutoPlayer::AnswerScreen() {
  // By screen, what a player going on would press, first choice first.
  static const char* const kChoices[] = {
      "Button_Upgrade",   // the skill offer's free pick; the upgrade screen's purchase (once a visit)
      "Button_Continue",  // a cleared or a lost map
      "Button_Go",        // the next level
      "Button_Restart",   // the whole chain played: the next pass
      "Button_Close",     // the upgrade screen after its purchase, the skill list
  };
  auto* events = _engine.GetSystem<engine::ui::EventSystem>();
  if (!events) return false;
  engine::ui::Button* choice = nullptr;
  bool upgradeScreen = false;
  for (const char* name : kChoices) {
    for (engine::ui::Button* b : _engine.FindObjectsOfType<engine::ui::Button>()) {
      engine::GameObject& go = b->GetGameObject();
      if (go.Name() != name || !go.ActiveInHierarchy() || !b->IsInteractable()) continue;
      const engine::GameObject* root = &go;
      while (root->GetTransform().Parent()) root = &root->GetTransform().Parent()->GetGameObject();
      const bool inUpgrade = root->Name().find("upgrade_player_attr") != std::string::npos;
      upgradeScreen = upgradeScreen || inUpgrade;
      if (inUpgrade && std::string(name) == "Button_Upgrade" && _upgradeTried) continue;
      if (!choice) choice = b;
    }
  }
  if (!upgradeScreen) _upgradeTried = false;
  if (!choice) return false;
  Lift();
  const int64_t frame = _engine.GetTime().frameCount;
  if (frame < _nextTap) return true;
  // Screens open with a short animation: a tap every half second until the screen answers.
  _nextTap = frame + 30;
  if (upgradeScreen && choice->GetGameObject().Name() == "Button_Upgrade") _upgradeTried = true;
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
    _anchor = InputScriptPlayer::ToScreen(anchor, size);
    events->PointerDown(kPointer, _anchor);
    _down = true;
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
  std::snprintf(line, sizeof line, "autoplay: %d sub-levels played, %d cleared, %d kills, %d deaths", _played, _cleared,
                _totalKills, _totalDeaths);
  engine::Log::Info(line);
}

}  // namespace tolvek
