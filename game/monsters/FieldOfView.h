#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "game/presentation/GameConePalette.h"

namespace engine {
class Mesh;
class MeshFilter;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace tolvek {

// One ray of the drawn cone: whether it met an obstacle, where it ended, how far and at which world heading.
struct ViewCastInfo {
  bool hit = false;
  engine::Vec3 point;
  float dst = 0.f;
  float angle = 0.f;
};

// Both sides of an obstacle's edge as found by bisection; a side left at zero was not found.
struct EdgeInfo {
  engine::Vec3 pointA;
  engine::Vec3 pointB;
};

// A monster's eyes or ears: every 0.2 s it lists the targets inside its radius and angle that no obstacle hides,
// and every late step it redraws a flat fan on the ground clipped by the obstacles. The two jobs are independent:
// what is drawn depends on obstacles only. Headings are world yaw in degrees, heading h pointing (sin h, 0, cos h).
class FieldOfView : public engine::Component {
 public:
  static constexpr float C_SEARCH_DELAY = 0.2f;  // seconds between searches, and before the first

  float viewRaidus = 5.f;
  float viewAngle = 90.f;  // full opening, degrees
  uint32_t targetMask = 0;
  uint32_t obstacleMask = 0;
  // Targets of the last search, in the physics query's order, once per collider in range.
  std::vector<engine::Weak<engine::Transform>> visibleTargets;
  float meshResolution = 0.5f;  // rays per degree of the drawn fan
  int edgeResolveInterations = 4;
  float edgeDstThreshold = 0.5f;
  std::shared_ptr<engine::Mesh> viewMesh;
  engine::Weak<engine::MeshFilter> viewMeshFilter;
  engine::Weak<engine::MeshRenderer> viewMeshRenderer;

  void Start() override;
  void OnEnable() override;
  void LateUpdate() override;

  // "_Color" of this cone's own material copy; the alpha given is used as is.
  void SetViewColor(engine::Color color);
  // The colour by what it means, in the player's cone palette; a palette chosen later recolours the cone at its
  // next late step.
  void SetViewTone(ConeTone tone, float alpha);
  void FindVisibleTargets();
  engine::Task FindTargetWithDelay(float delay);
  engine::Vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;
  ViewCastInfo ViewCast(float globalAngle) const;
  EdgeInfo FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const;
  void DrawFieldOfView();

  // The colour's meaning last set (VisionIdle before any).
  ConeTone Tone() const { return _tone; }
  // The cone's world heading now, degrees.
  float Heading() const;
  // Rays cast by the last DrawFieldOfView (the fan and its bisections); 0 when it kept the fan it had because
  // neither the cone nor any obstacle moved.
  int LastRayCount() const { return _lastRays; }

 private:
  bool _started = false;
  mutable int _rays = 0;
  int _lastRays = 0;
  std::vector<engine::Vec3> _points;  // kept between frames to spare the allocation
  // What the last fan was drawn for.
  bool _drawn = false;
  engine::Vec3 _drawnAt;
  float _drawnHeading = 0.f, _drawnAngle = 0.f, _drawnRadius = 0.f, _drawnResolution = 0.f;
  uint64_t _drawnObstacles = 0;
  bool _obstaclesSettled = false;
  bool _hasTone = false;
  ConeTone _tone = ConeTone::VisionIdle;
  float _toneAlpha = 1.f;
  ConePalette _tonePalette = ConePalette::Default;  // the palette the tone was last coloured in
};

}  // namespace tolvek
