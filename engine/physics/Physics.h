#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/core/Math.h"

namespace engine {

class Collider;
class PhysicsWorld;
class Transform;

// Whether a query sees trigger volumes.
enum class QueryTriggerInteraction { Ignore, Collide };

struct RaycastHit {
  Vec3 Point;
  Vec3 Normal;
  float Distance = 0.f;
  Collider* HitCollider = nullptr;
  Transform* HitTransform() const;
};

// Queries against the physics world of Engine::Current(). Without a PhysicsWorld system every query finds nothing.
// Bad input (a non-finite point or direction, a negative radius or distance) finds nothing as well.
class Physics {
 public:
  // Colliders on `layerMask` that overlap the sphere, in the order they were first enabled. Triggers count unless
  // told otherwise.
  static std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask = LayerMask::kAll,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  // The nearest collider on `layerMask` that the ray enters within `maxDistance`; `hit` (optional) receives it.
  // Colliders that contain the origin are not hit. Triggers are skipped unless asked for.
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask = LayerMask::kAll,
                      RaycastHit* hit = nullptr, QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  // Pushes every collider's current transform, layer and trigger flag into the world now (queries otherwise see
  // them as they were at the start of the frame).
  static void SyncTransforms();
  // Called by a world as it goes, so the queries stop answering from it.
  static void Forget(const PhysicsWorld* world);
};

}  // namespace engine
