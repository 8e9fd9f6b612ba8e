#include "game/app/ThreatMap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/actors/GameActor.h"
#include "game/monsters/FieldOfView.h"
#include "game/monsters/GameArrow.h"
#include "game/monsters/GameFireball.h"
#include "game/monsters/GameMonsterCtl.h"
#include "game/monsters/GameMonsterDisplay.h"

namespace tolvek {

namespace {
constexpr float kDegrees = 57.29578f;
// A cone turning faster than this is taken to be snapping round (a new patrol step), not sweeping.
constexpr float kMaxTurn = 240.f;
// The assassin's body around its centre, and how much wider a projectile's course is taken than it is.
constexpr float kBody = 0.35f;
constexpr float kCourseMargin = 0.25f;
// A shooter that aims is taken to reach this much further than its cone: the assassin walks on meanwhile.
constexpr float kFireMargin = 0.5f;
// A projectile aimed at the assassin that vanished this close to it landed (it moves 0.1 a frame).
constexpr float kLandedGap = 1.f;
// A monster that moves or turns less than this since it took up its post is still holding it.
constexpr float kHeldDrift = 0.3f;
constexpr float kHeldTurn = 10.f;

float Flat(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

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
  _projectiles.clear();
  _flying.clear();
  _landed = 0;
  _landedNow = 0;
  _landedDamage = 0;
}

void ThreatMap::Build(const engine::Engine& engine, double seconds, float frameSeconds) {
  _before.swap(_watchers);
  _watchers.clear();
  const double dt = _beforeSeconds >= 0.0 ? seconds - _beforeSeconds : 0.0;
  _beforeSeconds = seconds;
  for (GameMonsterCtl* m : engine.FindObjectsOfType<GameMonsterCtl>()) {
    if (m->IsDead() || m->IsRemoved()) continue;
    Watcher w;
    w.Monster = m;
    w.Id = m->Id();
    w.Position = m->GetTransform().Position();
    w.Boss = m->IsBoss();
    w.Targetable = m->CanBeTarget();
    w.Stunned = m->State() == MonsterState::Stunned;
    w.Tracking = w.Aiming = false;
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
      w.Tracking = w.SeesPlayer || m->State() == MonsterState::Attack;
      w.Aiming = w.Caster && w.Tracking;
    } else {
      w.Eye = w.Position;
      w.Heading = std::atan2(m->GetTransform().Forward().x, m->GetTransform().Forward().z) * kDegrees;
    }
    if (const FieldOfView* hearing = m->HearingFow()) w.Hearing = hearing->viewRaidus;
    w.HeldAt = w.Position;
    w.HeldHeading = w.Heading;
    for (const Watcher& b : _before) {
      if (b.Id != w.Id) continue;
      if (dt > 1e-6) {
        const float turn = Wrap(w.Heading - b.Heading) / static_cast<float>(dt);
        w.Turn = std::fabs(turn) > kMaxTurn ? 0.f : turn;
        w.Velocity = (w.Position - b.Position) * static_cast<float>(1.0 / dt);
        w.Velocity.y = 0.f;
      }
      if (Flat(w.Position, b.HeldAt) < kHeldDrift && std::fabs(Wrap(w.Heading - b.HeldHeading)) < kHeldTurn) {
        w.Held = b.Held + static_cast<float>(dt);
        w.HeldAt = b.HeldAt;
        w.HeldHeading = b.HeldHeading;
      }
      break;
    }
    _watchers.push_back(w);
  }

  // Those that vanished since the frame before, next to the assassin, hit it.
  _landedNow = 0;
  for (const Flying& f : _flying) {
    if (f.Object) continue;
    if (Flat(f.Position, f.Target) < kLandedGap) {
      ++_landed;
      ++_landedNow;
      _landedDamage += f.Damage;
    }
  }
  _flying.clear();
  _projectiles.clear();
  // Each homes a stride of speed x the physics step a frame, whatever the frame's length.
  const float perSecond = frameSeconds > 1e-6f ? engine::Time::FixedDeltaTime() / frameSeconds : 0.f;
  auto read = [&](const engine::Component& c, const GameActor* target, float speed, int64_t damage) {
    Projectile shot;
    shot.Position = c.GetTransform().Position();
    shot.Damage = damage;
    if (const auto* sphere = c.GetGameObject().GetComponent<engine::SphereCollider>()) shot.Radius = sphere->Radius;
    if (target) {
      const engine::Vec3 at = target->GetTransform().Position();
      const float d = Flat(at, shot.Position);
      if (d > 1e-4f) {
        const float v = speed * perSecond / d;
        shot.Velocity = {(at.x - shot.Position.x) * v, 0.f, (at.z - shot.Position.z) * v};
      }
      shot.AtPlayer = target->GetGameObject().CompareTag("Player");
      if (shot.AtPlayer)
        _flying.push_back({engine::Weak<engine::GameObject>(&c.GetGameObject()), shot.Position, at, damage});
    }
    _projectiles.push_back(shot);
  };
  for (const GameArrow* a : engine.FindObjectsOfType<GameArrow>())
    read(*a, a->_target.Get(), a->_speed, a->_damage.Damage);
  for (const GameFireball* f : engine.FindObjectsOfType<GameFireball>()) {
    read(*f, f->_target.Get(), f->_speed, f->_damage.Damage);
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

float ThreatMap::ProjectileRiskOf(const Projectile& shot, engine::Vec3 p, float ahead) {
  if (!shot.AtPlayer) return 0.f;
  // The nearest the course from now to `ahead` seconds on comes to the spot, and how soon.
  const float vx = shot.Velocity.x * ahead, vz = shot.Velocity.z * ahead;
  const float len2 = vx * vx + vz * vz;
  float t = 0.f;
  if (len2 > 1e-8f) t = std::clamp(((p.x - shot.Position.x) * vx + (p.z - shot.Position.z) * vz) / len2, 0.f, 1.f);
  const float d = std::hypot(shot.Position.x + vx * t - p.x, shot.Position.z + vz * t - p.z);
  const float reach = shot.Radius + kBody + kCourseMargin;
  if (d >= reach) return 0.f;
  return 1.f + (reach - d) / reach + (1.f - t);
}

float ThreatMap::LineOfFireOf(const Watcher& w, engine::Vec3 p, float ahead) {
  return w.Aiming ? SightLineOf(w, p, ahead) : 0.f;
}

float ThreatMap::SightLineOf(const Watcher& w, engine::Vec3 p, float ahead) {
  if (!w.Tracking || w.Radius <= 0.f) return 0.f;
  if (w.Stunned && w.Monster && w.Monster->StunnedTime() > ahead + 0.4f) return 0.f;
  const float d = Flat(w.Eye, p);
  const float reach = w.Radius + kFireMargin;
  if (d >= reach) return 0.f;
  if (d > 1e-3f) {
    const engine::Vec3 dir{(p.x - w.Eye.x) / d, 0.f, (p.z - w.Eye.z) / d};
    if (engine::Physics::Raycast(w.Eye, dir, d, w.Obstacles)) return 0.f;
  }
  return 1.f + (reach - d) / reach;
}

float ThreatMap::ProjectileRisk(engine::Vec3 p, float ahead) const {
  float sum = 0.f;
  for (const Projectile& shot : _projectiles) sum += ProjectileRiskOf(shot, p, ahead);
  for (const Watcher& w : _watchers) sum += LineOfFireOf(w, p, ahead);
  return sum;
}

bool ThreatMap::Seen() const {
  return std::any_of(_watchers.begin(), _watchers.end(), [](const Watcher& w) { return w.SeesPlayer; });
}

}  // namespace tolvek
