#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere; under non-uniform scale the largest axis scale sets the world radius.
class SphereCollider : public Collider {
 public:
  float Radius = 0.5f;

  ColliderShape Shape() const override { return ColliderShape::Sphere; }
  Vec3 WorldHalfExtents() const override;
};

}  // namespace engine
