/*
 * Compares easing curves by the properties they share instead of by long tables of values. A table
 * of families feeds two tests, one for the end points and clamping, one for symmetry and range. A
 * third pins a few exact values, which catches a curve that is symmetrical but has the wrong
 * shape.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/Ease.h"

using engine::Ease;
using engine::EvaluateEase;

namespace {

// The three variants of one curve. The flag marks curves that may swing below 0 or above 1 on
// their way, which exempts them from the range check.
struct Family {
  const char* name;
  Ease in, out, inOut;
  bool leavesUnitRange;
};

const std::vector<Family>& Families() {
  static const std::vector<Family> all = {
      {"Sine", Ease::InSine, Ease::OutSine, Ease::InOutSine, false},
      {"Quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, false},
      {"Cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, false},
      {"Quart", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, false},
      {"Quint", Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, false},
      {"Expo", Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, false},
      {"Circ", Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, false},
      {"Back", Ease::InBack, Ease::OutBack, Ease::InOutBack, true},
      {"Elastic", Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, true},
      {"Bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, false},
  };
  return all;
}

}  // namespace

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
  std::vector<Ease> every = {Ease::Linear};
  for (const Family& f : Families()) every.insert(every.end(), {f.in, f.out, f.inOut});
  // Linear plus ten families of three gives 31. The check relies on InOutBounce being the last
  // enumerator and on values counting up from zero.
  ASSERT_EQ(every.size(), static_cast<size_t>(Ease::InOutBounce) + 1) << "a new ease needs a family here";
  for (Ease e : every) {
    SCOPED_TRACE(static_cast<int>(e));
    EXPECT_NEAR(EvaluateEase(e, 0.f), 0.f, 1e-6f);
    EXPECT_NEAR(EvaluateEase(e, 1.f), 1.f, 1e-6f);
    // Progress outside 0..1 is clamped, so a late step never overshoots the end.
    EXPECT_NEAR(EvaluateEase(e, 1.5f), 1.f, 1e-6f);
    EXPECT_NEAR(EvaluateEase(e, -0.5f), 0.f, 1e-6f);
  }
}

TEST(EaseTest, OutMirrorsInAndInOutJoinsThem) {
  for (const Family& f : Families()) {
    SCOPED_TRACE(f.name);
    EXPECT_NEAR(EvaluateEase(f.inOut, 0.5f), 0.5f, 1e-5f);
    for (float t = 0.05f; t < 1.f; t += 0.05f) {
      // Out is In turned about the centre: for Quad at t = 0.2, In(0.8) = 0.64, so Out must be
      // 0.36.
      EXPECT_NEAR(EvaluateEase(f.out, t), 1.f - EvaluateEase(f.in, 1.f - t), 1e-5f) << "t=" << t;
      EXPECT_NEAR(EvaluateEase(f.inOut, 1.f - t), 1.f - EvaluateEase(f.inOut, t), 1e-5f) << "t=" << t;
      if (!f.leavesUnitRange) {
        // Checking In is enough, because Out is one minus a value of In and so stays within 0..1
        // too.
        EXPECT_GE(EvaluateEase(f.in, t), -1e-6f);
        EXPECT_LE(EvaluateEase(f.in, t), 1.f + 1e-6f);
      }
    }
  }
}

TEST(EaseTest, KnownShapes) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // InExpo at the middle is 2 to the power −5, and InSine is 1 − cos(45°). OutBounce first touches
  // 1 at 1/2.75, long before its end.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},      {Ease::InQuad, 0.5f, 0.25f},    {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InCubic, 0.5f, 0.125f},   {Ease::OutCubic, 0.5f, 0.875f}, {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InSine, 0.5f, 0.292893f}, {Ease::InExpo, 0.5f, 0.03125f}, {Ease::OutBounce, 1.f / 2.75f, 1.f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease) << " at " << c.t;
  }
  // InBack dips below zero before growing; OutBack overshoots before settling.
  EXPECT_LT(EvaluateEase(Ease::InBack, 0.3f), -0.05f);
  EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f), 1.05f);
}
