#include "game/app/ThreatMap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/monsters/FieldOfView.h"
#include "game/monsters/GameMonsterCtl.h"
#include "game/monsters/GameMonsterDisplay.h"

namespace tolvek {

namespace {
constexpr float kDegrees = 57.29578f;
// A cone turning faster than this is taken to be snapping round (a new patrol step), not sweeping.
constexpr float kMaxTurn = 240.f;

float Wrap(float degrees) {
  degrees = std::fmod(degrees + 180.f, 360.f);
  if (degrees < 0.f) degrees += 360.f;
  return degrees - 180.f;
}
}  // namespace

void ThreatMap::Clear() {
  _watchers.clear();
  _before.clear();
  _beforeSeconds = -1.0;
}

void ThreatMap::Build(const engine::Engine& engine, double seconds) {
  _before.swap(_watchers);
  _watchers.clear();
  const double dt = _beforeSeconds >= 0.0 ? seconds - _beforeSeconds : 0.0;
  _beforeSeconds = seconds;
  for (GameMonsterCtl* m : engine.FindObjectsOfType<GameMonsterCtl>()) {
    if (m->IsDead() || m->IsRemoved()) continue;
    Watcher w;
    w.Monster = m;
    w.Position = m->GetTransform().Position();
    w.Boss = m->IsBoss();
    w.Targetable = m->CanBeTarget();
    w.Stunned = m->State() == MonsterState::Stunned;
    w.Hp = m->BaseAttr().HP;
    if (const GameMonsterDisplay* d = m->MonsterDisplay()) w.Caster = d->AttackMode == MonsterAttackMode::SpellCaster;
    if (const FieldOfView* fow = m->Fow()) {
      w.Eye = fow->GetTransform().Position();
      w.Heading = fow->Heading();
      w.Radius = fow->viewRaidus;
      w.HalfAngle = fow->viewAngle * 0.5f;
      w.Obstacles = fow->obstacleMask;
      for (const auto& weak : fow->visibleTargets) {
        const engine::Transform* t = weak.Get();
        if (t && t->GetGameObject().CompareTag("Player")) w.SeesPlayer = true;
      }
    } else {
      w.Eye = w.Position;
      w.Heading = std::atan2(m->GetTransform().Forward().x, m->GetTransform().Forward().z) * kDegrees;
    }
    if (const FieldOfView* hearing = m->HearingFow()) w.Hearing = hearing->viewRaidus;
    if (dt > 1e-6) {
      for (const Watcher& b : _before) {
        if (b.Monster != m) continue;
        const float turn = Wrap(w.Heading - b.Heading) / static_cast<float>(dt);
        w.Turn = std::fabs(turn) > kMaxTurn ? 0.f : turn;
        w.Velocity = (w.Position - b.Position) * static_cast<float>(1.0 / dt);
        w.Velocity.y = 0.f;
        break;
      }
    }
    _watchers.push_back(w);
  }
}

float ThreatMap::ExposureTo(const Watcher& w, engine::Vec3 p, float ahead, float marginDistance, float marginDegrees) {
  if (w.Radius <= 0.f) return 0.f;
  // A stunned monster sees nothing until its stun is nearly over.
  if (w.Stunned && w.Monster && w.Monster->StunnedTime() > ahead + 0.4f) return 0.f;
  const engine::Vec3 eye = w.Eye + w.Velocity * ahead;
  const float dx = p.x - eye.x, dz = p.z - eye.z;
  const float d = std::hypot(dx, dz);
  const float reach = w.Radius + marginDistance;
  if (d >= reach) return 0.f;
  const float half = w.HalfAngle + marginDegrees;
  float best = 0.f;
  // The cone now and where its sweep takes it: a spot it passes over counts.
  for (float heading : {w.Heading, w.Heading + std::clamp(w.Turn * ahead, -90.f, 90.f)}) {
    const float off = d < 1e-3f ? 0.f : std::fabs(Wrap(std::atan2(dx, dz) * kDegrees - heading));
    if (off >= half) continue;
    best = std::max(best, 1.f + (reach - d) / reach + (half - off) / half);
  }
  if (best <= 0.f) return 0.f;
  if (d > 1e-3f) {
    const engine::Vec3 dir{dx / d, 0.f, dz / d};
    if (engine::Physics::Raycast({eye.x, eye.y, eye.z}, dir, d, w.Obstacles)) return 0.f;
  }
  return w.Caster ? best * 1.5f : best;
}

float ThreatMap::Exposure(engine::Vec3 p, float ahead, float marginDistance, float marginDegrees) const {
  float sum = 0.f;
  for (const Watcher& w : _watchers) sum += ExposureTo(w, p, ahead, marginDistance, marginDegrees);
  return sum;
}

bool ThreatMap::InHearing(engine::Vec3 p, float margin) const {
  for (const Watcher& w : _watchers) {
    if (w.Hearing > 0.f && std::hypot(p.x - w.Position.x, p.z - w.Position.z) < w.Hearing + margin) return true;
  }
  return false;
}

bool ThreatMap::Seen() const {
  return std::any_of(_watchers.begin(), _watchers.end(), [](const Watcher& w) { return w.SeesPlayer; });
}

}  // namespace tolvek
