#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct NavMeshHit {
  Vec3 Position;         // the nearest point on the mesh
  float Distance = 0.f;  // from the sampled point to Position
  bool Hit = false;
};

enum class NavMeshPathStatus {
  Complete,  // the path ends at the asked-for point (as placed on the mesh)
  Partial,   // the point cannot be reached; the path ends at the reachable point nearest to it
  Invalid,   // no path: an end is not on the mesh, is not finite, or there is no mesh
};

struct NavMeshPath {
  NavMeshPathStatus Status = NavMeshPathStatus::Invalid;
  // The straight path: start, the corners to turn at, end. Empty when Invalid.
  std::vector<Vec3> Corners;
  float Length() const;
};

// Queries against the navigation mesh of Engine::Current() (the NavMeshWorld system's active surface). Every query
// fails safely — false, an Invalid path — without a world or mesh, for non-finite input, or off the mesh.
class NavMesh {
 public:
  // The nearest point of the mesh within `maxDistance` of `point`.
  static bool SamplePosition(Vec3 point, float maxDistance, NavMeshHit* hit);
  // A path between two points standing on the mesh (each may be up to the agents' reach off it, see
  // NavMeshWorld::kPointReach). True for a complete or a partial path.
  static bool CalculatePath(Vec3 from, Vec3 to, NavMeshPath* path);
  // A complete path exists between the two points.
  static bool IsReachable(Vec3 from, Vec3 to);
};

}  // namespace engine
