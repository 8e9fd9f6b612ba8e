/*
 * Turns linear progress into eased progress. EvaluateEase clamps its input and picks a curve; a
 * family is generally written once as its In form, which Out and InOut mirror through a function
 * pointer. Bounce starts from its Out form instead, and InOutBack has a formula of its own.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace engine {
namespace {

constexpr float kBackOvershoot = 1.70158f;
constexpr float kElasticPeriod = 0.3f;

// Four parabolas of equal steepness that meet at height 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  // n is d squared, so this piece reaches exactly 1 at t = 1/d.
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    // Centres t on the low point of this piece: the curve falls to 0.75 at 1.5/d and is back at 1
    // at 2/d. The later pieces dip only to 0.9375 and 0.984375.
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float InElastic(float t) {
  // The formula gives about -0.0005 at 0, so the end points are returned directly.
  if (t <= 0.f || t >= 1.f) return t;
  // A quarter period of shift puts the sine at -1 when t reaches 1, which makes the result 1
  // there.
  constexpr float s = kElasticPeriod / 4.f;
  t -= 1.f;
  return -std::pow(2.f, 10.f * t) * std::sin((t - s) * (2.f * kPi) / kElasticPeriod);
}

// Builds the Out and InOut forms from an In curve so the three always agree.
float Out(float (*in)(float), float t) { return 1.f - in(1.f - t); }
// The first half is the In curve at half size, the second its mirror image about (0.5, 0.5). With
// InQuad, 0.25 gives 0.125 and 0.75 gives 0.875.
float InOut(float (*in)(float), float t) { return t < 0.5f ? in(2.f * t) * 0.5f : 1.f - in(2.f - 2.f * t) * 0.5f; }

float InSine(float t) { return 1.f - std::cos(t * kPi * 0.5f); }
float InQuad(float t) { return t * t; }
float InCubic(float t) { return t * t * t; }
float InQuart(float t) { return t * t * t * t; }
float InQuint(float t) { return t * t * t * t * t; }
// 2^(10(t-1)) is 1/1024 at 0; the end points are pinned so a tween lands exactly.
float InExpo(float t) { return t <= 0.f ? 0.f : (t >= 1.f ? 1.f : std::pow(2.f, 10.f * (t - 1.f))); }
float InCirc(float t) { return 1.f - std::sqrt(std::max(0.f, 1.f - t * t)); }
// Negative until t is about 0.63, which is the pull back before the move; at 0.5 it is about
// -0.088.
float InBack(float t) { return t * t * ((kBackOvershoot + 1.f) * t - kBackOvershoot); }
float InBounce(float t) { return 1.f - OutBounce(1.f - t); }

float InOutBack(float t) {
  // The classic InOutBack scales the overshoot so each half overshoots as much as InBack does.
  constexpr float s = kBackOvershoot * 1.525f;
  t *= 2.f;
  if (t < 1.f) return 0.5f * (t * t * ((s + 1.f) * t - s));
  // The second half runs from -1 to 0, so the product vanishes at the end and leaves exactly 1.
  t -= 2.f;
  return 0.5f * (t * t * ((s + 1.f) * t + s) + 2.f);
}

}  // namespace

float EvaluateEase(Ease ease, float t) {
  // Without the clamp, progress past the end would overshoot: InQuad of 1.2 is 1.44.
  t = math::Clamp01(t);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return InSine(t);
    case Ease::OutSine:
      return Out(InSine, t);
    case Ease::InOutSine:
      return InOut(InSine, t);
    case Ease::InQuad:
      return InQuad(t);
    case Ease::OutQuad:
      return Out(InQuad, t);
    case Ease::InOutQuad:
      return InOut(InQuad, t);
    case Ease::InCubic:
      return InCubic(t);
    case Ease::OutCubic:
      return Out(InCubic, t);
    case Ease::InOutCubic:
      return InOut(InCubic, t);
    case Ease::InQuart:
      return InQuart(t);
    case Ease::OutQuart:
      return Out(InQuart, t);
    case Ease::InOutQuart:
      return InOut(InQuart, t);
    case Ease::InQuint:
      return InQuint(t);
    case Ease::OutQuint:
      return Out(InQuint, t);
    case Ease::InOutQuint:
      return InOut(InQuint, t);
    case Ease::InExpo:
      return InExpo(t);
    case Ease::OutExpo:
      return Out(InExpo, t);
    case Ease::InOutExpo:
      return InOut(InExpo, t);
    case Ease::InCirc:
      return InCirc(t);
    case Ease::OutCirc:
      return Out(InCirc, t);
    case Ease::InOutCirc:
      return InOut(InCirc, t);
    case Ease::InBack:
      return InBack(t);
    case Ease::OutBack:
      return Out(InBack, t);
    case Ease::InOutBack:
      return InOutBack(t);
    case Ease::InElastic:
      return InElastic(t);
    case Ease::OutElastic:
      return Out(InElastic, t);
    case Ease::InOutElastic:
      return InOut(InElastic, t);
    case Ease::InBounce:
      return InBounce(t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return InOut(InBounce, t);
  }
  // Reached only by a value that is no enumerator, which then acts as Linear.
  return t;
}

}  // namespace engine
