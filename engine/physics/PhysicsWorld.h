#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/physics/Physics.h"

namespace engine {

class Engine;
class Collider;

// The collision world: every enabled collider of the engine as a body of a collision-only world (no dynamics).
// At FrameStage::Physics it syncs every body to its transform and reports new trigger contacts: when two colliders
// start touching and at least one is a trigger, OnTriggerEnter runs on the active components of both objects
// (each with the other's collider), once per pair until the pair separates or one of them leaves the world.
// New pairs are reported in a fixed order (by the colliders' registration order) so replays repeat.
//
// Queries never walk a body their layer mask or trigger rule excludes: bodies are kept in runs of one layer and
// trigger flag, static ones apart from those that move, and a ray cuts the boxes of the runs it may hit before it
// tests any shape exactly. Layer and trigger flag, like the pose, are taken at each sync.
class PhysicsWorld : public EngineSystem {
 public:
  // Registers the colliders that are already enabled.
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void OnStage(FrameStage stage) override;

  void SyncTransforms();
  // Finds the trigger contacts that began since the last call and runs their hooks (syncs first).
  void DispatchTriggerContacts();

  // As Physics::OverlapSphere; the second form fills `out` (cleared first) to spare the allocation.
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                       QueryTriggerInteraction triggers) const;
  void OverlapSphere(Vec3 center, float radius, uint32_t layerMask, QueryTriggerInteraction triggers,
                     std::vector<Collider*>& out) const;
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit* hit,
               QueryTriggerInteraction triggers) const;

  // Called by colliders as they are enabled and disabled.
  void Add(Collider& collider);
  void Remove(Collider& collider);

  int BodyCount() const;

  // For query accelerators kept beside the world: a number that moves whenever a collider joins or leaves, and the
  // non-trigger colliders on `layerMask` that are in the world now, in registration order.
  uint64_t MembershipRevision() const;
  void SolidColliders(uint32_t layerMask, std::vector<Collider*>& out) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
