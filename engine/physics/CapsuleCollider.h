#pragma once

#include "engine/physics/Collider.h"

namespace engine {

enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

// A capsule along a local axis. `Height` is the full length including both caps; a height below twice the radius
// leaves a sphere.
class CapsuleCollider : public Collider {
 public:
  float Radius = 0.5f;
  float Height = 2.f;
  CapsuleDirection Direction = CapsuleDirection::Y;

  ColliderShape Shape() const override { return ColliderShape::Capsule; }
  Vec3 WorldHalfExtents() const override;
};

}  // namespace engine
