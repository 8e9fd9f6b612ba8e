#include "game/app/AutoPlayer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/ui/EventSystem.h"
#include "game/actors/GameActor.h"
#include "game/actors/GamePlayerCtl.h"
#include "game/app/InputScriptPlayer.h"
#include "game/core/EventManager.h"
#include "game/data/DataCtl.h"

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
    EndSubLevel("cleared");
    if (_finished) return;
  }
  if (place != _place) {
    _place = place;
    _startTime = now;
    _kills = _deaths = 0;
    _goldAtStart = save->Gold;
    _hasCorner = false;
    _nextPath = 0;
  }
  if (save->PassCount - _startPass >= _limits.passes) return Finish(0);
  if (now - _startTime > _limits.timeoutSeconds) {
    EndSubLevel("timeout");
    return Finish(1);
  }
  GamePlayerCtl* player = _engine.FindObjectOfType<GamePlayerCtl>();
  if (!player || player->IsDead()) return Lift();
  Steer(*player);
}

void AutoPlayer::Steer(GamePlayerCtl& player) {
  const engine::Vec3 pos = player.GetTransform().Position();
  engine::GameObject* portal = engine::GameObject::Find("Portal");
  if (!portal || !portal->ActiveInHierarchy()) return Lift();
  const int64_t frame = _engine.GetTime().frameCount;
  const double now = _engine.GetTime().time;
  if (frame >= _nextPath || (_hasCorner && FlatDistance(pos, _corner) < kCornerReached)) {
    _nextPath = frame + kPathEveryFrames;
    engine::NavMeshPath path;
    _hasCorner = false;
    if (engine::NavMesh::CalculatePath(pos, portal->GetTransform().Position(), &path)) {
      for (const engine::Vec3& c : path.Corners) {
        if (FlatDistance(pos, c) >= kCornerReached) {
          _corner = c;
          _hasCorner = true;
          break;
        }
      }
    }
    if (!_hasCorner) _corner = portal->GetTransform().Position(), _hasCorner = true;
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
  bool someoneNear = false;
  for (GameActor* actor : _engine.FindObjectsOfType<GameActor>()) {
    if (actor == &player || actor->IsDead()) continue;
    if (FlatDistance(actor->GetTransform().Position(), pos) < kQuietRadius) someoneNear = true;
  }
  const float deflection = someoneNear ? kWalk : kSprint;
  Press({dir.x * deflection, dir.y * deflection});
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
  const auto& save = DataCtl::Instance().Player;
  const int64_t gold = save ? save->Gold - _goldAtStart : 0;
  ++_played;
  if (std::string(outcome) == "cleared") ++_cleared;
  _totalKills += _kills;
  _totalDeaths += _deaths;
  char line[200];
  std::snprintf(line, sizeof line, "autoplay: sub-level %s  %.1f s  kills %d  gold %+lld  deaths %d  %s",
                _place.c_str(), _engine.GetTime().time - _startTime, _kills, static_cast<long long>(gold), _deaths,
                outcome);
  engine::Log::Info(line);
  if (_limits.subLevels > 0 && _played >= _limits.subLevels) Finish(0);
}

void AutoPlayer::Finish(int code) {
  if (_finished) return;
  _finished = true;
  Lift();
  _engine.RequestQuit(code);
}

void AutoPlayer::OnApplicationQuit() {
  char line[200];
  std::snprintf(line, sizeof line, "autoplay: %d sub-levels played, %d cleared, %d kills, %d deaths", _played, _cleared,
                _totalKills, _totalDeaths);
  engine::Log::Info(line);
}

}  // namespace tolvek
