/*
 * Checks how held keys become a stick direction, a sprint flag and a back press. SetKey records
 * what is held and OnStage with the Input stage turns it into the stick's state, so the tests set
 * keys, run the stage and then read the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/platform/KeyboardStick.h"

namespace engine {
namespace {

using Key = KeyboardStick::Key;

TEST(KeyboardStick, KeysDeflectTheStickInsideItsInnerZoneAndShiftBeyondIt) {
  // About 0.707, the x and y of a diagonal of length 1: two keys together must not walk faster
  // than one.
  const float d = 1.f / std::sqrt(2.f);
  struct Case {
    std::vector<Key> held;
    Vec2 axis;  // direction
    float length;
    bool sprint;
  };
  const Case cases[] = {
      {{}, {0, 0}, 0, false},
      {{Key::Up}, {0, 1}, KeyboardStick::kWalkDeflection, false},
      {{Key::Left}, {-1, 0}, KeyboardStick::kWalkDeflection, false},
      {{Key::Down, Key::Right}, {d, -d}, KeyboardStick::kWalkDeflection, false},
      {{Key::Up, Key::Sprint}, {0, 1}, 1.f, true},
      {{Key::Left, Key::Right}, {0, 0}, 0, false},  // opposite keys cancel
      {{Key::Sprint}, {0, 0}, 0, false},            // Shift alone does not move or sprint
  };
  for (const Case& c : cases) {
    KeyboardStick stick;
    for (Key k : c.held) stick.SetKey(k, true);
    EXPECT_FALSE(stick.Deflected()) << "nothing changes before the input stage";
    stick.OnStage(FrameStage::Input);
    Vec2 a = stick.Axis();
    EXPECT_NEAR(a.Length(), c.length, 1e-5) << c.held.size() << " keys";
    // Dividing by the length leaves the bare direction; a stick at rest has none and would divide
    // by zero.
    if (c.length > 0) {
      EXPECT_NEAR(a.x / c.length, c.axis.x, 1e-5);
      EXPECT_NEAR(a.y / c.length, c.axis.y, 1e-5);
    }
    EXPECT_EQ(stick.Sprint(), c.sprint);
    EXPECT_EQ(stick.Deflected(), c.length > 0);
  }
  EXPECT_LT(KeyboardStick::kWalkDeflection, 0.7f) << "walking must stay inside any sensible inner zone";
}

TEST(KeyboardStick, BackCountsOncePerPressAndReleasingAllStopsTheStick) {
  KeyboardStick stick;
  std::vector<bool> seen;
  stick.SetKey(Key::Back, true);
  stick.SetKey(Key::Back, true);  // key repeat while held
  stick.SetKey(Key::Up, true);
  // Back stays held through all three stages, yet only the first may report it.
  for (int i = 0; i < 3; ++i) {
    stick.OnStage(FrameStage::Input);
    seen.push_back(stick.BackPressed());
  }
  EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
  // This must forget the held Back key too, or the press below would pass for another key repeat.
  stick.ReleaseAll();
  stick.OnStage(FrameStage::Input);
  EXPECT_FALSE(stick.Deflected());
  stick.SetKey(Key::Back, true);
  stick.OnStage(FrameStage::Input);
  EXPECT_TRUE(stick.BackPressed()) << "a new press after the release counts again";
}

}  // namespace
}  // namespace engine
