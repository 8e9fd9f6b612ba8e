/*
 * Keeps the registered surfaces and obstacles, picks the one active mesh and answers point and
 * path queries from it. At the physics stage each obstacle's pose is compared with its last one
 * and with the carved one; holes to add or remove are queued in the mesh, and the touched tiles
 * are rebuilt at the end. Hole references are stamped with an epoch that goes up as surfaces are
 * added or removed, and those from another epoch are dropped instead of being passed to the mesh.
 */
#include "engine/nav/NavMeshWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/detail/NavMeshData.h"

namespace engine {

NavMeshWorld::NavMeshWorld(Engine& engine) : _engine(engine) {
  // Bake before any Start of the new scene runs, so agents find their mesh on their first frame.
  std::weak_ptr<bool> alive = _alive;
  // The listener may be called after this system is gone; the weak pointer has expired by then and
  // it does nothing.
  engine.Scenes().AddLoadedListener([alive](Scene& scene) {
    if (alive.expired()) return;
    for (GameObject* root : scene.Roots()) {
      for (NavMeshSurface* s : root->GetComponentsInChildren<NavMeshSurface>()) {
        if (!s->IsBaked() && s->IsActiveAndEnabled()) s->Bake();
      }
    }
  });
  // Components enabled before this system existed found no world to register with, so they are
  // picked up here.
  for (NavMeshSurface* s : engine.FindObjectsOfType<NavMeshSurface>()) {
    if (s->IsBaked()) AddSurface(*s);
  }
  for (NavMeshObstacle* o : engine.FindObjectsOfType<NavMeshObstacle>()) AddObstacle(*o);
}

NavMeshWorld::~NavMeshWorld() {
  // Obstacles that outlive the world must not call back into it from OnDisable or their
  // destructor.
  for (auto& w : _obstacles) {
    if (NavMeshObstacle* o = w.Get()) {
      o->_world = nullptr;
      o->_ref = 0;
    }
  }
}

void NavMeshWorld::OnStage(FrameStage stage) {
  if (stage == FrameStage::Physics) UpdateCarving(_engine.GetTime().deltaTime);
}

NavMeshSurface* NavMeshWorld::ActiveSurface() const {
  // Searched from the back, as the surface baked or enabled last takes precedence.
  for (auto it = _surfaces.rbegin(); it != _surfaces.rend(); ++it) {
    NavMeshSurface* s = it->Get();
    if (s && s->IsBaked() && s->IsActiveAndEnabled()) return s;
  }
  return nullptr;
}

detail::NavMeshData* NavMeshWorld::ActiveData() const {
  NavMeshSurface* s = ActiveSurface();
  return s ? s->Data() : nullptr;
}

void NavMeshWorld::AddSurface(NavMeshSurface& surface) {
  // Removing the old entry first keeps a rebaked surface from being listed twice and moves it to
  // the end.
  std::erase_if(_surfaces, [&](const Weak<NavMeshSurface>& w) { return !w || w.Get() == &surface; });
  _surfaces.emplace_back(&surface);
  ++_epoch;
  // The new mesh gets the holes of the obstacles already standing, so it is complete as soon as it exists.
  UpdateCarving(0.f);
}

void NavMeshWorld::RemoveSurface(NavMeshSurface& surface) {
  if (std::erase_if(_surfaces, [&](const Weak<NavMeshSurface>& w) { return w.Get() == &surface; }) > 0) ++_epoch;
}

void NavMeshWorld::AddObstacle(NavMeshObstacle& obstacle) {
  if (obstacle._world == this) return;
  obstacle._world = this;
  obstacle._hasLastPose = false;
  _obstacles.emplace_back(&obstacle);
}

void NavMeshWorld::RemoveObstacle(NavMeshObstacle& obstacle) {
  if (obstacle._world != this) return;
  // Needs the world link and the reference still in place; the hole closes at the next
  // UpdateCarving.
  Uncarve(obstacle);
  std::erase_if(_obstacles, [&](const Weak<NavMeshObstacle>& w) { return !w || w.Get() == &obstacle; });
  obstacle._world = nullptr;
}

void NavMeshWorld::Uncarve(NavMeshObstacle& o) {
  if (o._ref && o._carvedEpoch == _epoch) {
    if (detail::NavMeshData* data = ActiveData()) data->RemoveObstacle(o._ref);
  }
  o._ref = 0;
}

void NavMeshWorld::UpdateCarving(float dt) {
  detail::NavMeshData* data = ActiveData();
  auto moved = [](const NavMeshObstacle::Pose& a, const NavMeshObstacle::Pose& b, float threshold) {
    // Only the centre is held against `threshold`; a change of size or a turn of more than 0.001
    // radians counts by itself.
    return Vec3::Distance(a.center, b.center) > threshold || Vec3::Distance(a.half, b.half) > 1e-4f ||
           std::fabs(a.yaw - b.yaw) > 1e-3f;
  };
  for (const Weak<NavMeshObstacle>& w : std::vector<Weak<NavMeshObstacle>>(_obstacles)) {
    NavMeshObstacle* o = w.Get();
    if (!o) continue;
    if (o->_ref && o->_carvedEpoch != _epoch) o->_ref = 0;  // its hole went with the old mesh
    if (!data) continue;
    NavMeshObstacle::Pose pose = o->WorldPose();
    bool first = !o->_hasLastPose;
    bool movedNow = !first && moved(pose, o->_lastPose, 1e-4f);
    o->_lastPose = pose;
    o->_hasLastPose = true;
    // An obstacle found standing still counts as settled at once (walls placed in the map carve from the start).
    if (first) o->_stillTime = o->TimeToStationary;
    // With `TimeToStationary` 0.5, half a second of still updates must add up again after each
    // move.
    o->_stillTime = movedNow ? 0.f : o->_stillTime + dt;

    if (!o->Carving || !o->IsActiveAndEnabled()) {
      Uncarve(*o);
      continue;
    }
    bool drifted = o->_ref && moved(pose, o->_carvedPose, o->MoveThreshold);
    bool carve;
    if (o->CarveOnlyStationary) {
      // The drift test also catches a creep too slow to count as movement between two updates.
      if (drifted || (o->_ref && movedNow)) Uncarve(*o);
      carve = !o->_ref && o->_stillTime >= o->TimeToStationary;
    } else {
      if (drifted) Uncarve(*o);
      carve = !o->_ref;
    }
    if (!carve) continue;
    // The hole keeps agents their radius off the box and reaches an agent's height below it.
    const auto& s = data->Settings();
    // A box from y 0 to 1 with agent height 2 gets half height 1.5 around y -0.5, so the hole
    // spans -2 to 1: same top, bottom lowered by 2.
    Vec3 half{pose.half.x + s.agentRadius, pose.half.y + s.agentHeight * 0.5f, pose.half.z + s.agentRadius};
    Vec3 center{pose.center.x, pose.center.y - s.agentHeight * 0.5f, pose.center.z};
    // A refused request gives 0, so the next update tries again.
    o->_ref = data->AddBoxObstacle(center, half, pose.yaw);
    o->_carvedPose = pose;
    o->_carvedEpoch = _epoch;
  }
  if (data) data->UpdateCarving();
}

bool NavMeshWorld::SamplePosition(Vec3 point, float maxDistance, NavMeshHit* hit) const {
  detail::NavMeshData* data = ActiveData();
  if (!data || !point.IsFinite() || !std::isfinite(maxDistance) || maxDistance < 0.f) return false;
  dtPolyRef ref = 0;
  Vec3 nearest;
  if (!data->FindNearest(point, {maxDistance, maxDistance, maxDistance}, &ref, &nearest)) return false;
  float d = Vec3::Distance(point, nearest);
  // The search box reaches farther at its corners: with a limit of 1, a point off by 0.9 in both x
  // and z is 1.27 away and is refused.
  if (d > maxDistance) return false;
  if (hit) {
    hit->Position = nearest;
    hit->Distance = d;
    hit->Hit = true;
  }
  return true;
}

bool NavMeshWorld::CalculatePath(Vec3 from, Vec3 to, NavMeshPath* path) const {
  NavMeshPath local;
  NavMeshPath& out = path ? *path : local;
  out.Status = NavMeshPathStatus::Invalid;
  out.Corners.clear();
  detail::NavMeshData* data = ActiveData();
  bool partial = false;
  if (!data || !data->Plan(from, to, kPointReach, nullptr, &out.Corners, &partial, nullptr)) {
    out.Corners.clear();
    return false;
  }
  out.Status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
  return true;
}

}  // namespace engine
