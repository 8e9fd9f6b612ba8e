/*
 * Samples curves at a given time and maps running state time onto a clip's length.
 */
#include "engine/anim/AnimationClip.h"

#include <cmath>

namespace engine {

Vec3 AnimationClip::Curve::Evaluate(float time) const {
  if (Keys.empty()) return Neutral(Prop);
  if (time <= Keys.front().Time) return Keys.front().Value;
  if (time >= Keys.back().Time) return Keys.back().Value;
  // `time` now lies strictly between the first and last keys, so a bracketing pair exists.
  size_t hi = 1;
  while (hi < Keys.size() && Keys[hi].Time < time) ++hi;
  const Key& a = Keys[hi - 1];
  const Key& b = Keys[hi];
  float span = b.Time - a.Time;
  if (span <= 0.f) return b.Value;
  float t = (time - a.Time) / span;
  switch (Interp) {
    case Interpolation::Step:
      return a.Value;
    case Interpolation::Smooth:
      // Eases both ends: a quarter of the way gives 0.15625.
      t = t * t * (3.f - 2.f * t);
      break;
    case Interpolation::Linear:
      break;
  }
  return Vec3::Lerp(a.Value, b.Value, t);
}

float AnimationClip::PoseTime(double stateTime) const {
  if (stateTime <= 0.0) return 0.f;
  if (!Loop) return stateTime >= Length ? Length : static_cast<float>(stateTime);
  // With Length 2, a state time of 5 gives 1, and exactly 4 gives 0, the first pose.
  double wrapped = std::fmod(stateTime, static_cast<double>(Length));
  return static_cast<float>(wrapped);
}

}  // namespace engine
