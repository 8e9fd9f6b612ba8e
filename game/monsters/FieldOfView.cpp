/*
 * Runs a cone's timed search loop and draws its visible area as a fan mesh. Start creates the mesh
 * and launches the search; after that LateUpdate refreshes the colour if the palette changed and
 * calls DrawFieldOfView. That method sends rays across the opening with ViewCast, lets FindEdge
 * refine the places where neighbouring rays disagree, and builds triangles from the collected
 * points. The inputs of the last fan are remembered, so an unchanged cone among settled obstacles
 * casts no rays.
 */
#include "game/monsters/FieldOfView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/ObstacleRayQueries.h"
#include "engine/physics/Physics.h"
#include "engine/render/model/Material.h"
#include "engine/render/model/Mesh.h"
#include "engine/render/model/MeshFilter.h"
#include "engine/render/model/MeshRenderer.h"
#include "engine/render/model/Vec4.h"

namespace tolvek {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;
}

void FieldOfView::Start() {
  viewMesh = std::make_shared<engine::Mesh>();
  viewMesh->Name = "View Mesh";
  if (engine::MeshFilter* filter = viewMeshFilter.Get()) filter->SetMesh(viewMesh);
  if (engine::MeshRenderer* renderer = viewMeshRenderer.Get()) {
    renderer->GetMaterial().SetFloat("_Radius", viewRaidus);
  }
  // Set only here, so an OnEnable that comes before Start does not launch a second search loop
  // beside this one.
  _started = true;
  StartTask(FindTargetWithDelay(C_SEARCH_DELAY));
}

void FieldOfView::OnEnable() {
  // Deactivation ended the search (the list keeps what it had); coming back starts it again.
  if (_started) StartTask(FindTargetWithDelay(C_SEARCH_DELAY));
}

void FieldOfView::LateUpdate() {
  // The palette is compared at each late step, so a new choice reaches the cone without anyone
  // notifying it. A cone coloured through SetViewColor has no tone and keeps its colour.
  if (_hasTone && _tonePalette != GameConePalette::CurrentPalette()) SetViewTone(_tone, _toneAlpha);
  DrawFieldOfView();
}

void FieldOfView::SetViewColor(engine::Color color) {
  _hasTone = false;
  if (engine::MeshRenderer* renderer = viewMeshRenderer.Get()) renderer->GetMaterial().SetColor("_Color", color);
}

void FieldOfView::SetViewTone(ConeTone tone, float alpha) {
  const ConePalette palette = GameConePalette::CurrentPalette();
  engine::Color color = GameConePalette::ToneColor(palette, tone);
  color.a = alpha;
  SetViewColor(color);
  // Must follow SetViewColor, which clears the flag; set earlier, the tone would be forgotten and
  // later palette changes ignored.
  _hasTone = true;
  _tone = tone;
  _toneAlpha = alpha;
  _tonePalette = palette;
}

engine::Task FieldOfView::FindTargetWithDelay(float delay) {
  for (;;) {
    // The wait comes first, so visibleTargets is not refreshed until one delay after the loop
    // starts.
    co_await engine::WaitForSeconds{delay};
    FindVisibleTargets();
  }
}

float FieldOfView::Heading() const {
  engine::Vec3 f = GetTransform().Forward();
  // x comes before z because yaw is measured from +z: forward (0, 0, 1) gives 0 and (1, 0, 0)
  // gives 90.
  return std::atan2(f.x, f.z) / kDegToRad;
}

engine::Vec3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
  if (!angleIsGlobal) angleInDegrees += Heading();
  return {std::sin(angleInDegrees * kDegToRad), 0.f, std::cos(angleInDegrees * kDegToRad)};
}

ViewCastInfo FieldOfView::ViewCast(float globalAngle) const {
  // Counted in a mutable field because casting is const; DrawFieldOfView resets it before a fan
  // and reads it afterwards.
  ++_rays;
  engine::Vec3 dir = DirFromAngle(globalAngle, true);
  engine::Vec3 origin = GetTransform().Position();
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(origin, dir, viewRaidus, obstacleMask, &hit)) {
    return {true, hit.Point, hit.Distance, globalAngle};
  }
  // A miss still yields a point, on the rim at full radius, so open directions are drawn out to
  // the cone's range.
  return {false, origin + dir * viewRaidus, viewRaidus, globalAngle};
}

// Bisects the angle between two neighbouring rays that disagree. A middle ray that matches the
// first in hit state and distance moves the min side, any other moves the max side. With rays 2
// degrees apart, 4 rounds narrow the gap to 2 / 16 = 0.125 degrees.
EdgeInfo FieldOfView::FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const {
  float minAngle = minViewCast.angle;
  float maxAngle = maxViewCast.angle;
  engine::Vec3 minPoint, maxPoint;
  for (int i = 0; i < edgeResolveInterations; ++i) {
    float angle = (minAngle + maxAngle) / 2.f;
    ViewCastInfo cast = ViewCast(angle);
    // Measured against the first ray on purpose: the side it is on is what the bisection keeps.
    bool exceeded = std::fabs(minViewCast.dst - cast.dst) > edgeDstThreshold;
    if (cast.hit == minViewCast.hit && !exceeded) {
      minAngle = angle;
      minPoint = cast.point;
    } else {
      maxAngle = angle;
      maxPoint = cast.point;
    }
  }
  // A side that no middle ray landed on is still zero here, and the caller leaves zero points out
  // of the fan.
  return {minPoint, maxPoint};
}

void FieldOfView::DrawFieldOfView() {
  _rays = 0;
  const engine::Transform& self = GetTransform();
  const engine::Vec3 at = self.Position();
  const float heading = Heading();
  // A standing monster in a still room sees the same fan: keep it rather than cast it again.
  const uint64_t obstacles = engine::ObstacleRayQueries::Version(obstacleMask);
  // The world's queries see obstacles as synced at the start of the frame, so a wall that moved is cast against
  // once more after it stopped before the fan is kept.
  if (_drawn && _obstaclesSettled && at == _drawnAt && heading == _drawnHeading && obstacles == _drawnObstacles &&
      viewAngle == _drawnAngle && viewRaidus == _drawnRadius && meshResolution == _drawnResolution) {
    _lastRays = 0;
    return;
  }
  // Has to be computed before the fields below are overwritten. It is true only if the obstacle
  // version equals that of the previous draw, so the first fan and a fan drawn right after a
  // change are each followed by another cast.
  _obstaclesSettled = _drawn && obstacles == _drawnObstacles;
  _drawn = true;
  _drawnAt = at;
  _drawnHeading = heading;
  _drawnObstacles = obstacles;
  _drawnAngle = viewAngle;
  _drawnRadius = viewRaidus;
  _drawnResolution = meshResolution;
  // With 90 degrees at 0.5 rays per degree this is 45 steps of 2 degrees, and the loop below casts
  // 46 rays because both borders are included.
  const int stepCount = static_cast<int>(std::lround(viewAngle * meshResolution));
  // A fan too coarse to have a step is one ray and no triangle, not a division by zero.
  const float stepAngle = stepCount > 0 ? viewAngle / static_cast<float>(stepCount) : 0.f;
  _points.clear();
  ViewCastInfo old;
  for (int i = 0; i <= stepCount; ++i) {
    float angle = heading - viewAngle / 2.f + stepAngle * static_cast<float>(i);
    ViewCastInfo cast = ViewCast(angle);
    if (i > 0) {
      bool dstExceeded = std::fabs(old.dst - cast.dst) > edgeDstThreshold;
      // Two misses need no refinement, as both end at the radius. Two hits do when their distances
      // differ by more than the threshold, which means one obstacle stands in front of another.
      if (old.hit != cast.hit || (old.hit && cast.hit && dstExceeded)) {
        EdgeInfo edge = FindEdge(old, cast);
        // The edge points go in before the current ray's point, which keeps the list in rising
        // angle; the triangles rely on that order.
        if (!(edge.pointA == engine::Vec3{})) _points.push_back(edge.pointA);
        if (!(edge.pointB == engine::Vec3{})) _points.push_back(edge.pointB);
      }
    }
    _points.push_back(cast.point);
    old = cast;
  }
  _lastRays = _rays;

  if (viewMesh) {
    const int n = static_cast<int>(_points.size());
    std::vector<engine::Vec3> vertices(static_cast<size_t>(n + 1));
    std::vector<int> triangles;
    triangles.reserve(static_cast<size_t>(std::max(0, n - 1) * 3));
    // Into the cone's space once for all points (InverseTransformPoint walks the parents for each).
    const engine::Vec3 origin = self.Position();
    const engine::Quat toLocal = self.Rotation().Inverse();
    const engine::Vec3 scale = self.LossyScale();
    // An axis scaled to zero has no inverse; it maps to 0 instead of putting infinities into the
    // vertices.
    auto safe = [](float v) { return v != 0.f ? 1.f / v : 0.f; };
    const engine::Vec3 unscale{safe(scale.x), safe(scale.y), safe(scale.z)};
    for (int k = 0; k < n; ++k) {
      engine::Vec3 l = toLocal * (_points[static_cast<size_t>(k)] - origin);
      // Index 0 is left at the local origin as the fan's apex, so point k is stored at k + 1.
      vertices[static_cast<size_t>(k + 1)] = {l.x * unscale.x, l.y * unscale.y, l.z * unscale.z};
    }
    // Each triangle joins the apex to two neighbouring points: 3 points give (0, 1, 2) and (0, 2,
    // 3), while fewer than 2 points give none.
    for (int k = 0; k + 2 <= n; ++k) {
      triangles.push_back(0);
      triangles.push_back(k + 1);
      triangles.push_back(k + 2);
    }
    viewMesh->Clear();
    viewMesh->SetVertices(std::move(vertices));
    viewMesh->SetTriangles(std::move(triangles));
    viewMesh->RecalculateNormals();
  }
  // Reached only when the fan is redrawn, which is enough because any change of position forces a
  // redraw.
  if (engine::MeshRenderer* renderer = viewMeshRenderer.Get()) {
    renderer->GetMaterial().SetVector("_Origin", engine::Vec4(self.Position(), 0.f));
  }
}

}  // namespace tolvek
