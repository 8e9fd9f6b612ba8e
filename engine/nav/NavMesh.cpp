/*
 * Forwards static navigation queries to the current engine's NavMeshWorld, and answers false when
 * there is no engine or no such system.
 */
#include "engine/nav/NavMesh.h"

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshWorld.h"

namespace engine {

namespace {
NavMeshWorld* CurrentWorld() { return Engine::HasCurrent() ? Engine::Current().GetSystem<NavMeshWorld>() : nullptr; }
}  // namespace

float NavMeshPath::Length() const {
  float sum = 0.f;
  // Starting at 1 makes an empty or single-corner path 0 long.
  for (size_t i = 1; i < Corners.size(); ++i) sum += Vec3::Distance(Corners[i - 1], Corners[i]);
  return sum;
}

bool NavMesh::SamplePosition(Vec3 point, float maxDistance, NavMeshHit* hit) {
  NavMeshWorld* world = CurrentWorld();
  return world && world->SamplePosition(point, maxDistance, hit);
}

bool NavMesh::CalculatePath(Vec3 from, Vec3 to, NavMeshPath* path) {
  if (path) {
    // Reset before the world is looked up, so a reused path keeps no old corners when that fails.
    path->Status = NavMeshPathStatus::Invalid;
    path->Corners.clear();
  }
  NavMeshWorld* world = CurrentWorld();
  return world && world->CalculatePath(from, to, path);
}

bool NavMesh::IsReachable(Vec3 from, Vec3 to) {
  NavMeshPath path;
  // CalculatePath is also true for a partial path, hence the status check.
  return CalculatePath(from, to, &path) && path.Status == NavMeshPathStatus::Complete;
}

}  // namespace engine
