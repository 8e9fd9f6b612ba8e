/*
 * Records the poses of the player and the monsters at the end of each frame while recording is on,
 * and cuts clips out of that history. The handlers connected in Start only note a slot number;
 * TakeSnapshot reads the notes at the frame's end, once the frame is in the buffer. A slot is an
 * index into _monsters, which is filled in Start and not reordered, so a slot in an old snapshot
 * still names the same monster.
 */
#include "game/level/GameReplayRecorder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/actors/GamePlayerCtl.h"
#include "game/core/EventManager.h"
#include "game/level/GameLayers.h"
#include "game/monsters/FieldOfView.h"
#include "game/monsters/GameMonsterCtl.h"
#include "game/screens/GameReplayTip.h"

namespace tolvek {

namespace {
constexpr float kRadToDeg = 180.f / 3.14159265358979f;

// Degrees around the vertical axis, with x passed first so that 0 points along +z: a forward of
// (1, 0, 0) gives 90, and (0, 0, -1) gives 180.
float HeadingOf(const engine::Transform& t) {
  const engine::Vec3 f = t.Forward();
  return std::atan2(f.x, f.z) * kRadToDeg;
}
}  // namespace

GameReplayRecorder* GameReplayRecorder::Current() {
  return engine::Engine::HasCurrent() ? engine::Engine::Current().FindObjectOfType<GameReplayRecorder>() : nullptr;
}

void GameReplayRecorder::Start() {
  engine::Engine& engine = GetGameObject().GetEngine();
  _player = engine.FindObjectOfType<GamePlayerCtl>();
  for (GameMonsterCtl* m : engine.FindObjectsOfType<GameMonsterCtl>()) {
    if (m->IsRemoved()) continue;
    // Capture writes up to one pose per slot with no bound of its own, so this cap limits that
    // count. A monster past it gets no handlers either and starts no clip.
    if (_monsters.size() >= static_cast<size_t>(ReplaySnapshot::C_MAX_MONSTERS)) break;
    const int slot = static_cast<int>(_monsters.size());
    _monsters.emplace_back(m);
    // Of two monsters that spot the player in one frame, the first one reported is kept.
    m->OnSightAttack.Connect(this, [this, slot](GameMonsterCtl*) {
      // Only the first spotting of the map makes a clip.
      if (_recording && _spotted.Empty() && _spotter < 0) _spotter = slot;
    });
    m->OnStrikePlayer.Connect(this, [this, slot](GameMonsterCtl*) { _striker = slot; });
  }
  GatherWalls();
  EventManager::AddListener(GameEvent::GameplaySwitchLevel, this, [this](const EventParams&) { Clear(); });
  StartTask(Record());
}

void GameReplayRecorder::OnDestroy() {
  EventManager::RemoveListener(GameEvent::GameplaySwitchLevel, this);
  if (GameReplayTip* tip = _tip.Get()) tip->Hide();
}

void GameReplayRecorder::GatherWalls() {
  _walls.clear();
  engine::Scene* scene = GetGameObject().GetScene();
  for (engine::Collider* c : GetGameObject().GetEngine().FindObjectsOfType<engine::Collider>()) {
    engine::GameObject& go = c->GetGameObject();
    // Runs once from Start, so the clips show the obstacles as they stood then.
    if (go.Layer() != GameLayers::Obstacle || go.GetScene() != scene) continue;
    const engine::Bounds b = c->WorldBounds();
    _walls.push_back({b.Min.x, b.Min.z, b.Max.x, b.Max.z});
  }
}

engine::Task GameReplayRecorder::Record() {
  while (true) {
    co_await engine::EndOfFrame{};
    if (_recording) TakeSnapshot();
  }
}

void GameReplayRecorder::TakeSnapshot() {
  const ReplaySnapshot now = Capture();
  const bool spotted = _spotter >= 0;
  const bool died = now.Player.Dead;
  _buffer.Push(now, spotted || died);
  if (spotted) {
    _spotted = MakeClip(ReplayClip::Reason::Spotted, _spotter);
    _spotter = -1;
    _tip = GameReplayTip::Show(*this);
  }
  if (died) {
    // A death with no strike noted falls back to the monster of the spotted clip. When both fall
    // in one frame, the block above has already set that clip.
    _death = MakeClip(ReplayClip::Reason::Died, _striker >= 0 ? _striker : _spotted.Focus);
    // What follows a death is the body lying still: the clip ends where it fell.
    _recording = false;
  }
}

ReplaySnapshot GameReplayRecorder::Capture() const {
  ReplaySnapshot s;
  s.Frame = engine::Time::FrameCount();
  s.Time = engine::Time::Now();
  float widestHearing = 0.f;
  for (size_t slot = 0; slot < _monsters.size(); ++slot) {
    GameMonsterCtl* m = _monsters[slot].Get();
    if (!m) continue;
    // Destroyed monsters leave no gap: with slots 0, 1, 2 and 1 gone, entries 0 and 1 carry Slot 0
    // and 2.
    ReplaySnapshot::MonsterPose& p = s.Monsters[s.MonsterCount++];
    const engine::Transform& t = m->GetTransform();
    p.Slot = static_cast<uint8_t>(slot);
    p.Dead = m->IsDead();
    p.State = m->State();
    p.X = t.Position().x;
    p.Z = t.Position().z;
    p.Heading = HeadingOf(t);
    if (const FieldOfView* fow = m->Fow()) {
      p.Heading = fow->Heading();
      p.ViewAngle = fow->viewAngle;
      p.ViewRange = fow->viewRaidus;
      p.ViewTone = fow->Tone();
    }
    if (const FieldOfView* ears = m->HearingFow()) {
      p.HearingRange = ears->viewRaidus;
      p.HearingTone = ears->Tone();
      if (!p.Dead) widestHearing = std::max(widestHearing, p.HearingRange);
    }
  }
  if (const GamePlayerCtl* player = _player.Get()) {
    const engine::Transform& t = player->GetTransform();
    s.Player.X = t.Position().x;
    s.Player.Z = t.Position().z;
    s.Player.Heading = HeadingOf(t);
    s.Player.Sneaking = player->IsSneaking();
    s.Player.Sprinting = player->IsSprint();
    s.Player.Dead = player->IsDead();
    // Sprinting is heard even while the sneaking flag is set. The radius is the widest hearing
    // range among living monsters: 6 and 9 give 9.
    const bool audible = player->CanBeHearing() && (player->IsSprint() || !player->IsSneaking());
    s.Player.NoiseRadius = audible ? widestHearing : 0.f;
  }
  return s;
}

ReplayClip GameReplayRecorder::MakeClip(ReplayClip::Reason why, int focus) const {
  ReplayClip clip;
  clip.Why = why;
  clip.Frames = _buffer.Window();
  clip.Walls = _walls;
  clip.Focus = focus;
  return clip;
}

void GameReplayRecorder::Clear() {
  _buffer.Clear();
  _spotted = {};
  _death = {};
  _spotter = -1;
  _striker = -1;
  _recording = false;
  if (GameReplayTip* tip = _tip.Get()) tip->Hide();
  _tip = {};
}

GameMonsterCtl* GameReplayRecorder::MonsterAt(int slot) const {
  return slot >= 0 && static_cast<size_t>(slot) < _monsters.size() ? _monsters[slot].Get() : nullptr;
}

}  // namespace tolvek
