#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box of `Size` (full edge lengths in local units) around `Center`. Maps build floors and walls from these, and
// the navigation bake reads them.
class BoxCollider : public Collider {
 public:
  Vec3 Size = Vec3::One();

  ColliderShape Shape() const override { return ColliderShape::Box; }
  Vec3 WorldHalfExtents() const override;
};

}  // namespace engine
