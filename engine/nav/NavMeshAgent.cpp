#include "engine/nav/NavMeshAgent.h"

#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/nav/detail/NavMeshData.h"

namespace engine {

namespace {

constexpr int kMaxCorridor = 256;
constexpr int kMaxCorners = 16;
// An intermediate corner closer than this counts as passed, so the steering does not wobble around it.
constexpr float kCornerRadius = 0.1f;
// Longest single move along the surface; the corridor's surface walk only visits a few polygons per call.
constexpr float kMaxSubStep = 0.25f;
// Velocities pointing within about a degree of the path's direction follow the path.
constexpr float kAlignedCos = 0.9998f;
// Agents stop this far inside their stopping distance. Stopping exactly on it leaves the rest of the path a rounding
// error either side of the distance, and an agent whose rest reads as just beyond it wants to move on but gets no
// length to walk: it stands still forever while it still asks to move.
constexpr float kArriveInside = 1e-3f;

}  // namespace

struct NavMeshAgent::State {
  dtPathCorridor corridor;
  detail::NavMeshData* data = nullptr;
  uint64_t epoch = 0;
  uint64_t version = 0;
  bool onMesh = false;
  bool hasPath = false;
  NavMeshPathStatus status = NavMeshPathStatus::Invalid;
  Vec3 position;   // on the mesh
  Vec3 requested;  // the destination as asked for
  Vec3 target;     // the end of the corridor
  Vec3 velocity;
  bool velocitySet = false;
  float speed = 0.f;  // the self-steered speed, eased in by the acceleration
  Vec3 written;       // last position given to the transform
  bool hasWritten = false;

  State() { corridor.init(kMaxCorridor); }

  // The straight path from here, worked out once per corridor change: steering asks for it several times a step.
  float cornerVerts[kMaxCorners * 3];
  int cornerCount = -1;
  void Dirty() { cornerCount = -1; }
  int Corners(float* verts) {
    if (!onMesh) return 0;
    if (cornerCount < 0) {
      unsigned char flags[kMaxCorners];
      dtPolyRef polys[kMaxCorners];
      cornerCount = corridor.findCorners(cornerVerts, flags, polys, kMaxCorners, data->Query(), data->Filter());
    }
    std::copy(cornerVerts, cornerVerts + cornerCount * 3, verts);
    return cornerCount;
  }

  float Remaining() {
    if (!hasPath) return 0.f;
    float v[kMaxCorners * 3];
    int n = Corners(v);
    float sum = 0.f;
    Vec3 at = position;
    for (int i = 0; i < n; ++i) {
      Vec3 c{v[i * 3], v[i * 3 + 1], v[i * 3 + 2]};
      sum += Vec3::Distance(at, c);
      at = c;
    }
    if (n == kMaxCorners) sum += Vec3::Distance(at, target);
    return sum;
  }

  // Unit direction towards the corner to steer for; zero when there is nowhere to go.
  Vec3 SteerDirection(float stoppingDistance) {
    if (!hasPath || Remaining() <= stoppingDistance) return {};
    float v[kMaxCorners * 3];
    int n = Corners(v);
    for (int i = 0; i < n; ++i) {
      Vec3 c{v[i * 3], v[i * 3 + 1], v[i * 3 + 2]};
      Vec3 to = c - position;
      if (i + 1 < n && to.Length() < kCornerRadius) continue;
      return to.Normalized();
    }
    return {};
  }

  void MoveTo(Vec3 next) {
    corridor.movePosition(detail::Ptr(next), data->Query(), data->Filter());
    Dirty();
    const float* p = corridor.getPos();
    position = {p[0], p[1], p[2]};
  }

  // Walks `distance` along the path, turning at its corners, never past its end and no further into the stopping
  // distance than kArriveInside.
  void FollowPath(float distance, float stoppingDistance) {
    float budget = std::min(distance, std::max(0.f, Remaining() - stoppingDistance + kArriveInside));
    for (int i = 0; i < 64 && budget > 1e-5f; ++i) {
      float v[kMaxCorners * 3];
      int n = Corners(v);
      if (n == 0) break;
      // Corners are walked to exactly: cutting one would scrape the wall it turns around.
      int k = 0;
      while (k + 1 < n && Vec3::Distance(position, {v[k * 3], v[k * 3 + 1], v[k * 3 + 2]}) < 1e-4f) ++k;
      Vec3 to = Vec3{v[k * 3], v[k * 3 + 1], v[k * 3 + 2]} - position;
      float d = to.Length();
      if (d < 1e-6f) break;
      float step = std::min({budget, d, kMaxSubStep});
      MoveTo(position + to * (step / d));
      budget -= step;
    }
  }

  // Moves by `delta` as it points, sliding along the mesh's edges.
  void MoveFree(Vec3 delta) {
    float length = delta.Length();
    int steps = std::max(1, static_cast<int>(std::ceil(length / kMaxSubStep)));
    Vec3 part = delta / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) MoveTo(position + part);
  }
};

NavMeshAgent::NavMeshAgent() : _s(std::make_unique<State>()) {}
NavMeshAgent::~NavMeshAgent() = default;

namespace {

NavMeshWorld* WorldOf(const Component& c) { return c.GetGameObject().GetEngine().GetSystem<NavMeshWorld>(); }

// Plans from where the agent stands to its requested destination (the plan starts on the corridor's own poly).
bool Replan(NavMeshAgent::State& s) {
  std::vector<dtPolyRef> polys;
  bool partial = false;
  Vec3 end;
  if (!s.data->Plan(s.position, s.requested, NavMeshWorld::kPointReach, &polys, nullptr, &partial, &end)) {
    return false;
  }
  s.corridor.reset(polys.front(), detail::Ptr(s.position));
  s.corridor.setCorridor(detail::Ptr(end), polys.data(), static_cast<int>(polys.size()));
  s.Dirty();
  s.target = end;
  s.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
  return true;
}

// Brings the agent onto the current mesh: first placement, a new or re-carved mesh, or a transform moved by
// someone else. Plans again when it had a path. False when there is no mesh under the agent.
bool SyncAgent(NavMeshAgent& agent, NavMeshAgent::State& s, bool writeBack) {
  NavMeshWorld* world = WorldOf(agent);
  detail::NavMeshData* data = world ? world->ActiveData() : nullptr;
  Vec3 here = agent.GetTransform().Position();
  if (!data) {
    s.onMesh = false;
    s.hasPath = false;
    s.data = nullptr;
    return false;
  }
  bool changed = data != s.data || world->MeshEpoch() != s.epoch || data->Version() != s.version;
  bool moved = agent.UpdatePosition && s.hasWritten && Vec3::Distance(here, s.written) > 1e-3f;
  if (s.onMesh && !changed && !moved) return true;

  Vec3 from = (s.onMesh && !moved && data == s.data) ? s.position : here;
  s.data = data;
  s.epoch = world->MeshEpoch();
  s.version = data->Version();
  dtPolyRef ref = 0;
  Vec3 nearest;
  if (!data->FindNearest(from, data->ReachExtents(NavMeshWorld::kPointReach), &ref, &nearest)) {
    s.onMesh = false;
    s.hasPath = false;
    return false;
  }
  s.onMesh = true;
  s.position = nearest;
  s.corridor.reset(ref, detail::Ptr(nearest));
  s.Dirty();
  if (s.hasPath && !Replan(s)) s.hasPath = false;
  if (writeBack) {
    agent.GetTransform().SetPosition(nearest);
    s.written = nearest;
    s.hasWritten = true;
  }
  return true;
}

}  // namespace

bool NavMeshAgent::SetDestination(Vec3 target) {
  if (!IsActiveAndEnabled() || !target.IsFinite()) return false;
  if (!SyncAgent(*this, *_s, UpdatePosition)) return false;
  State& s = *_s;
  s.requested = target;
  if (!Replan(s)) {
    ResetPath();
    return false;
  }
  s.hasPath = true;
  return true;
}

Vec3 NavMeshAgent::Destination() const {
  if (_s->hasPath) return _s->target;
  return _s->onMesh ? _s->position : GetTransform().Position();
}

bool NavMeshAgent::HasPath() const { return _s->hasPath; }

NavMeshPathStatus NavMeshAgent::PathStatus() const { return _s->hasPath ? _s->status : NavMeshPathStatus::Invalid; }

float NavMeshAgent::RemainingDistance() const {
  auto* self = const_cast<NavMeshAgent*>(this);
  if (!IsActiveAndEnabled() || !SyncAgent(*self, *_s, false)) return 0.f;
  return _s->Remaining();
}

Vec3 NavMeshAgent::DesiredVelocity() const {
  auto* self = const_cast<NavMeshAgent*>(this);
  if (IsStopped || !IsActiveAndEnabled() || !SyncAgent(*self, *_s, false)) return {};
  return _s->SteerDirection(StoppingDistance) * Speed;
}

Vec3 NavMeshAgent::Velocity() const { return _s->velocity; }

void NavMeshAgent::SetVelocity(Vec3 velocity) {
  if (!velocity.IsFinite()) return;
  _s->velocity = velocity;
  _s->velocitySet = true;
}

Vec3 NavMeshAgent::NextPosition() const { return _s->onMesh ? _s->position : GetTransform().Position(); }

bool NavMeshAgent::IsOnNavMesh() const {
  auto* self = const_cast<NavMeshAgent*>(this);
  return IsActiveAndEnabled() && SyncAgent(*self, *_s, false);
}

void NavMeshAgent::ResetPath() {
  State& s = *_s;
  s.hasPath = false;
  s.status = NavMeshPathStatus::Invalid;
  s.velocity = {};
  s.velocitySet = false;
  s.speed = 0.f;
  if (s.onMesh) s.corridor.reset(s.corridor.getFirstPoly(), detail::Ptr(s.position));
  s.Dirty();
}

bool NavMeshAgent::Warp(Vec3 position) {
  if (!position.IsFinite()) return false;
  NavMeshWorld* world = WorldOf(*this);
  detail::NavMeshData* data = world ? world->ActiveData() : nullptr;
  dtPolyRef ref = 0;
  Vec3 nearest;
  if (!data || !data->FindNearest(position, data->ReachExtents(NavMeshWorld::kPointReach), &ref, &nearest)) {
    return false;
  }
  State& s = *_s;
  s.data = data;
  s.epoch = world->MeshEpoch();
  s.version = data->Version();
  s.onMesh = true;
  s.position = nearest;
  s.corridor.reset(ref, detail::Ptr(nearest));
  s.Dirty();
  ResetPath();
  GetTransform().SetPosition(nearest);
  s.written = nearest;
  s.hasWritten = true;
  return true;
}

std::vector<Vec3> NavMeshAgent::PathCorners() const {
  std::vector<Vec3> out;
  auto* self = const_cast<NavMeshAgent*>(this);
  if (!_s->hasPath || !IsActiveAndEnabled() || !SyncAgent(*self, *_s, false)) return out;
  float v[kMaxCorners * 3];
  int n = _s->Corners(v);
  out.push_back(_s->position);
  for (int i = 0; i < n; ++i) out.push_back({v[i * 3], v[i * 3 + 1], v[i * 3 + 2]});
  return out;
}

void NavMeshAgent::Start() { SyncAgent(*this, *_s, UpdatePosition); }

void NavMeshAgent::Update() { Step(GetGameObject().GetEngine().GetTime().deltaTime); }

void NavMeshAgent::OnDisable() {
  State& s = *_s;
  s.hasPath = false;
  s.onMesh = false;
  s.data = nullptr;
  s.velocity = {};
  s.velocitySet = false;
}

void NavMeshAgent::Step(float dt) {
  State& s = *_s;
  if (!IsActiveAndEnabled() || !std::isfinite(dt)) return;
  if (!SyncAgent(*this, s, UpdatePosition)) {
    s.velocity = {};
    s.velocitySet = false;
    return;
  }
  if (dt <= 0.f) return;
  Vec3 start = s.position;
  if (!IsStopped) {
    if (s.velocitySet) {
      Vec3 v = s.velocity;
      float speed = v.Length();
      Vec3 way = s.SteerDirection(StoppingDistance);
      if (speed > 1e-6f && s.hasPath && Vec3::Dot(v / speed, way) > kAlignedCos) {
        s.FollowPath(speed * dt, StoppingDistance);
      } else if (speed > 1e-6f) {
        s.MoveFree(v * dt);
      }
    } else if (s.hasPath && s.SteerDirection(StoppingDistance).SqrLength() > 0.f) {
      // Steering itself: ease the speed in, always along the path.
      s.speed = Acceleration > 0.f ? std::min(Speed, s.speed + Acceleration * dt) : Speed;
      s.FollowPath(s.speed * dt, StoppingDistance);
    } else {
      s.speed = 0.f;
    }
  }
  if (s.velocitySet || IsStopped) s.speed = 0.f;
  s.velocitySet = false;
  s.velocity = (s.position - start) / dt;
  if (UpdatePosition) {
    GetTransform().SetPosition(s.position);
    s.written = s.position;
    s.hasWritten = true;
  }
  Vec3 flat{s.velocity.x, 0.f, s.velocity.z};
  if (UpdateRotation && flat.SqrLength() > 1e-8f) {
    float yaw = Vec3::Heading(GetTransform().Forward());
    float turn = math::DeltaAngle(yaw, Vec3::Heading(flat));
    float maxTurn = AngularSpeed * dt;
    GetTransform().SetRotation(Quat::Euler(0.f, yaw + std::clamp(turn, -maxTurn, maxTurn), 0.f));
  }
}

}  // namespace engine
