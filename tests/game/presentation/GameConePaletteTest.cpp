/*
 * Checks that the high contrast cone colours can be told apart both by brightness and by hue, and
 * that the current colours follow the player's setting. Two helpers measure a pair of colours, one
 * by luminance ratio and one by what is left once brightness is taken out. The second test goes
 * through the settings singleton and resets it before and after.
 */
#include "game/presentation/GameConePalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "game/data/SettingsCtl.h"
#include "tests/support/LogCapture.h"

namespace tolvek {
namespace {

// WCAG's contrast ratio between two colours: 1 (the same brightness) to 21 (black on white).
float Contrast(engine::Color a, engine::Color b) {
  float la = GameConePalette::Luminance(a), lb = GameConePalette::Luminance(b);
  if (la < lb) std::swap(la, lb);
  // The larger luminance is on top, so the ratio is at least 1 whatever the argument order; the
  // 0.05 keeps black from dividing by zero.
  return (la + 0.05f) / (lb + 0.05f);
}

// Tells the hue apart from brightness: the colour's channels less their mean.
bool DifferInHue(engine::Color a, engine::Color b) {
  // Any grey becomes three zeros, so black and white do not differ in hue, while pure red becomes
  // about (0.67, -0.33, -0.33).
  auto chroma = [](engine::Color c) {
    const float m = (c.r + c.g + c.b) / 3.f;
    return std::vector<float>{c.r - m, c.g - m, c.b - m};
  };
  const auto ca = chroma(a), cb = chroma(b);
  float d = 0.f;
  // The largest difference in a single channel decides, not the sum of the three.
  for (int i = 0; i < 3; ++i) d = std::max(d, std::abs(ca[i] - cb[i]));
  return d > 0.2f;
}

TEST(GameConePalette, HighContrastTellsEveryConeStateApartByBrightnessAndHue) {
  const ConeColors hc = GameConePalette::Colors(ConePalette::HighContrast);
  // The first two pairs are the two states of one cone; the other two set a vision colour against
  // a hearing colour.
  const std::vector<std::pair<engine::Color, engine::Color>> pairs = {
      {hc.VisionIdle, hc.VisionSeeing},
      {hc.HearingNormal, hc.HearingAlert},
      {hc.VisionSeeing, hc.HearingNormal},
      {hc.VisionIdle, hc.HearingAlert},
  };
  for (const auto& [a, b] : pairs) {
    EXPECT_GE(Contrast(a, b), 4.5f) << "a state change reads in grey too";
    EXPECT_TRUE(DifferInHue(a, b));
  }
  const ConeColors def = GameConePalette::Colors(ConePalette::Default);
  EXPECT_LT(Contrast(def.HearingNormal, def.HearingAlert), 4.5f)
      << "the default hearing cone's two states are close in brightness: the reason for the other palette";
}

TEST(GameConePalette, TheCurrentColoursFollowTheSetting) {
  testsupport::LogCapture log;
  SettingsCtl::Instance().Reset();
  EXPECT_EQ(GameConePalette::Current().VisionSeeing, (engine::Color{1.f, 0.f, 0.f, 1.f}));
  EXPECT_EQ(GameConePalette::Current().HearingNormal, GameConePalette::Colors(ConePalette::Default).HearingNormal);
  SettingsCtl::Instance().SetPalette(ConePalette::HighContrast);  // no database here: applied, not stored
  EXPECT_EQ(GameConePalette::Current().VisionSeeing, GameConePalette::Colors(ConePalette::HighContrast).VisionSeeing);
  EXPECT_NE(GameConePalette::Current().VisionSeeing, (engine::Color{1.f, 0.f, 0.f, 1.f}));
  // The palette is shared by the whole process, so it must not stay on high contrast for later
  // tests.
  SettingsCtl::Instance().Reset();
}

}  // namespace
}  // namespace tolvek
