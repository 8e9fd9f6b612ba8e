#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;

enum class ColliderShape { Box, Sphere, Capsule };

// An axis-aligned box in world space.
struct Bounds {
  Vec3 Min;
  Vec3 Max;
  Vec3 Center() const { return (Min + Max) * 0.5f; }
  Vec3 Size() const { return Max - Min; }
};

// A collision volume that follows its object's world transform. Colliders are kinematic: the transform drives them,
// nothing pushes back. The physics world picks up the pose once per frame (PhysicsWorld::SyncTransforms), so a
// query right after moving an object sees the old pose unless the mover syncs.
//
// Layer and tag are the object's. A disabled collider, or one on an inactive object, is not in the world at all:
// it neither touches triggers nor answers queries.
class Collider : public Component {
 public:
  ~Collider() override;

  // Offset of the volume from the object's origin, in the object's local space.
  Vec3 Center;
  // A trigger reports contacts (OnTriggerEnter) and is skipped by ray casts unless they ask for triggers.
  bool IsTrigger = false;

  virtual ColliderShape Shape() const = 0;
  // World bounds of the volume as it stands now (not as last synced).
  Bounds WorldBounds() const;
  // Whether a world point lies strictly inside the volume as it stands now.
  bool ContainsPoint(Vec3 world) const;

  // Extents of the volume in world units along its local axes, before rotation: a box's half sizes, a sphere's
  // radius in every axis, a capsule's radius across and half height along its axis.
  virtual Vec3 WorldHalfExtents() const = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* _world = nullptr;
  int _slot = -1;       // index in the world's body table while registered
  uint64_t _order = 0;  // first-registration order; queries return colliders sorted by it
};

}  // namespace engine
