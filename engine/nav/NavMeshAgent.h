#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

namespace engine {

// Walks its object along the navigation mesh of the NavMeshWorld. Paths are planned at once when a destination is
// set (so a path is never pending) and planned again when carving changes the mesh. There is no avoidance of other
// agents and no automatic slowing: the agent moves at `Speed` (easing in by `Acceleration`) until it is
// `StoppingDistance` from the end of its path, and then stands.
//
// The game may set Velocity every frame: the agent's next step then moves by exactly that velocity — along the
// path when it points the way the path goes (so it turns corners and stops at the end without overshooting),
// otherwise straight, sliding along walls. Without such an override it steers itself.
//
// The agent moves in its Update. With `UpdatePosition` off it keeps its own position (NextPosition) and leaves
// the transform alone; when the transform is moved by someone else (a tween, a teleport) the agent takes the new
// place as its own on its next step.
class NavMeshAgent : public Component {
 public:
  NavMeshAgent();
  ~NavMeshAgent() override;

  float Speed = 3.5f;
  float Acceleration = 8.f;
  float AngularSpeed = 120.f;  // degrees per second, when UpdateRotation is on
  float StoppingDistance = 0.f;
  bool IsStopped = false;
  bool UpdatePosition = true;
  bool UpdateRotation = true;

  // Plans a path to `target` (placed on the mesh first). An unreachable target gives a partial path to the
  // nearest reachable point. False, keeping no path, when the agent is not on a mesh, is disabled, or the target
  // is not finite or too far off the mesh.
  bool SetDestination(Vec3 target);
  // The end of the current path (the reachable point for a partial path); the agent's own position without one.
  Vec3 Destination() const;
  bool PathPending() const { return false; }
  bool HasPath() const;
  NavMeshPathStatus PathStatus() const;
  // Length of the rest of the path; 0 without one.
  float RemainingDistance() const;
  // Speed × the direction the path wants next; zero when stopped, without a path or once arrived.
  Vec3 DesiredVelocity() const;
  // The velocity of the last step, or the one set since.
  Vec3 Velocity() const;
  void SetVelocity(Vec3 velocity);
  Vec3 NextPosition() const;
  bool IsOnNavMesh() const;
  // Drops the path; the agent stands where it is.
  void ResetPath();
  // Places the agent (and its object) at the mesh point nearest `position`, dropping its path. False, moving
  // nothing, when the point is not finite or not near the mesh.
  bool Warp(Vec3 position);
  // The straight path from the agent's position to the end of the path.
  std::vector<Vec3> PathCorners() const;

  void Start() override;
  void Update() override;
  void OnDisable() override;

  // One movement step of `dt` seconds (Update does this with the frame's delta time).
  void Step(float dt);

  struct State;

 private:
  std::unique_ptr<State> _s;
};

}  // namespace engine
