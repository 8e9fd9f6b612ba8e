#include "engine/core/Random.h"

#include "engine/core/Engine.h"

namespace engine {

// Drawn by hand from the raw generator rather than through std distributions, whose results differ between
// standard libraries: a seed must replay the same game everywhere.
int Random::NextInt(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<int64_t>(_gen() % span));
}

float Random::NextValue() { return static_cast<float>((_gen() >> 40) * (1.0 / 16777216.0)); }

float Random::NextFloat(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * NextValue();
}

Vec2 Random::NextInsideUnitCircle() {
  for (;;) {
    Vec2 p{NextValue() * 2.f - 1.f, NextValue() * 2.f - 1.f};
    if (p.SqrLength() <= 1.f) return p;
  }
}

int Random::Range(int minInclusive, int maxExclusive) {
  return Engine::Current().GetRandom().NextInt(minInclusive, maxExclusive);
}
float Random::Range(float minInclusive, float maxInclusive) {
  return Engine::Current().GetRandom().NextFloat(minInclusive, maxInclusive);
}
float Random::Value() { return Engine::Current().GetRandom().NextValue(); }
Vec2 Random::InsideUnitCircle() { return Engine::Current().GetRandom().NextInsideUnitCircle(); }

}  // namespace engine
