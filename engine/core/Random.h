#pragma once

#include <cstdint>
#include <random>

#include "engine/core/Math.h"

namespace engine {

// The game's one random generator. Seeded once per engine so a headless run with the same seed and inputs repeats
// exactly; the static readers draw from Engine::Current()'s generator.
class Random {
 public:
  explicit Random(uint64_t seed = 1) : _gen(seed) {}
  void Seed(uint64_t seed) { _gen.seed(seed); }

  int NextInt(int minInclusive, int maxExclusive);
  float NextFloat(float minInclusive, float maxInclusive);
  float NextValue();  // [0, 1)
  Vec2 NextInsideUnitCircle();
  uint64_t NextRaw() { return _gen(); }

  static int Range(int minInclusive, int maxExclusive);
  static float Range(float minInclusive, float maxInclusive);
  static float Value();
  static Vec2 InsideUnitCircle();

 private:
  std::mt19937_64 _gen;
};

}  // namespace engine
