#pragma once

#include "engine/core/Math.h"

namespace engine {

// A half line from Origin along Direction (unit length).
struct Ray {
  Vec3 Origin;
  Vec3 Direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

}  // namespace engine
