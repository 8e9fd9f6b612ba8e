/*
 * Checks the iris transition and the slow-motion component by stepping an engine frame by frame
 * and noting when something changes. Each fixture owns an engine with a fixed frame length, 1/60 s
 * for the iris and 0.25 s for slow motion, so durations turn into frame counts. The iris is read
 * through two scales, the overlay's and its mask's. Slow motion is read through the global time
 * scale, which tests of both suites change and set back to 1.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LevelTestSupport.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ObjectLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/level/GameTimeMaster.h"
#include "game/level/GameTransition.h"
#include "game/level/LevelComponents.h"

namespace tolvek {
namespace {

// The overlay as the main scene holds it: the transition on the overlay, its opening a child.
class TransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLevelComponents();
    auto doc = nlohmann::json::parse(R"({"objects": [{
      "name": "UITransition",
      "components": [{"type": "GameTransition", "fields": {"_mask": {"ref": "UITransition/Mask"}}}],
      "children": [{"name": "Mask"}]}]})");
    // BuildScene reports trouble as text, so an empty message means success. A failed ASSERT in
    // SetUp keeps the test body from running, so no test meets a null transition.
    ASSERT_EQ(engine::ObjectLoader::BuildScene(doc, "transition.json", engine.Assets()).Message(), "");
    transition = engine::GameObject::Find("UITransition")->GetComponent<GameTransition>();
    ASSERT_NE(transition, nullptr);
    ASSERT_NE(transition->Mask(), nullptr);
  }

  float Overlay() const { return transition->GetTransform().LocalScale().x; }
  float Opening() const { return transition->Mask()->LocalScale().x; }
  // Frames stepped until `done`, or -1.
  template <class F>
  int FramesUntil(F done, int limit = 200) {
    // `done` is asked after each frame, so the count starts at 1, and a condition that already
    // holds also gives 1.
    for (int i = 1; i <= limit; ++i) {
      engine.Frame();
      if (done()) return i;
    }
    return -1;
  }

  engine::Engine engine{engine::EngineConfig{1, "unused", "unused", 1.f / 60.f}};
  GameTransition* transition = nullptr;
};

TEST_F(TransitionTest, ShowOpensFullyAndTurnsTheOverlayOffAfterPointEightSeconds) {
  int calls = 0;
  transition->Show([&] { ++calls; });
  EXPECT_EQ(Overlay(), 1.f);
  EXPECT_EQ(Opening(), 1.f);

  // 0.3 s of delay and 0.5 s of opening at 60 frames a second.
  for (int i = 0; i < 17; ++i) engine.Frame();
  EXPECT_EQ(Opening(), 1.f) << "the opening waits out the delay";
  // Frames 18 to 47 end at 0.783 s, one frame before the end, so the iris must be between its two
  // sizes.
  for (int i = 17; i < 47; ++i) engine.Frame();
  EXPECT_GT(Opening(), 1.f);
  EXPECT_LT(Opening(), 25.f);
  EXPECT_EQ(Overlay(), 1.f);
  EXPECT_EQ(calls, 0);
  engine.Frame();  // frame 48: 0.8 s
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(Opening(), 25.f);
  EXPECT_EQ(Overlay(), 0.f);
}

TEST_F(TransitionTest, ShowWithoutAnActionStillEndsWithTheOverlayOff) {
  transition->Show();
  EXPECT_EQ(FramesUntil([&] { return Overlay() == 0.f; }), 48);
}

TEST_F(TransitionTest, HideCoversTheScreenAfterOneSecondAndKeepsCovering) {
  int calls = 0;
  float openingWhenCalled = -1.f;
  // The opening is noted inside the callback, which proves that the screen was already covered
  // when the action ran, not merely some frames later.
  transition->Hide([&] {
    ++calls;
    openingWhenCalled = Opening();
  });
  EXPECT_EQ(Opening(), 25.f);
  EXPECT_EQ(FramesUntil([&] { return calls > 0; }), 60);
  EXPECT_EQ(openingWhenCalled, 0.f);
  for (int i = 0; i < 30; ++i) engine.Frame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Overlay(), 1.f) << "the overlay stays until the next Show";
}

TEST_F(TransitionTest, TwoShowsInOneFrameRunSideBySideAndBothCompletionsRunOnce) {
  int first = 0;
  int second = 0;
  transition->Show([&] { ++first; });
  transition->Show([&] { ++second; });
  // Two seconds are well past the 0.8 s of either run, so a completion run twice would show.
  for (int i = 0; i < 120; ++i) engine.Frame();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(Overlay(), 0.f);
}

TEST_F(TransitionTest, TheIrisCountsGameTimeAndHoldsWhileTimeStands) {
  int calls = 0;
  transition->Show([&] { ++calls; });
  engine::Time::SetTimeScale(0.f);
  for (int i = 0; i < 120; ++i) engine.Frame();
  EXPECT_EQ(calls, 0);
  // A count of 48 from here shows that the 120 stopped frames used up none of the delay.
  engine::Time::SetTimeScale(1.f);
  EXPECT_EQ(FramesUntil([&] { return calls > 0; }), 48);
}

TEST_F(TransitionTest, WithoutAnOpeningTheFlowGoesOnAtOnceAndSaysWhy) {
  leveltest::QuietLog log;
  auto* bare = engine::GameObject::Create("Bare")->AddComponent<GameTransition>();
  int shown = 0;
  int hidden = 0;
  // No frame is stepped in this test, so both actions must run inside the calls themselves.
  bare->Show([&] { ++shown; });
  bare->Hide([&] { ++hidden; });
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(hidden, 1);
  EXPECT_TRUE(log.Contains("no _mask"));
}

// Frames of 0.25 s real time at half speed advance game time by exactly 0.125 s, so counts are exact.
class TimeMasterTest : public ::testing::Test {
 protected:
  void SetUp() override { master = engine::GameObject::Create("GameTimeMaster")->AddComponent<GameTimeMaster>(); }
  void TearDown() override { engine::Time::SetTimeScale(1.f); }
  engine::Engine engine{engine::EngineConfig{1, "unused", "unused", 0.25f}};
  GameTimeMaster* master = nullptr;
};

TEST_F(TimeMasterTest, SlowDownLastsItsGameTimeAndNormalSpeedReturnsTheFrameAfter) {
  engine.Frame();  // the component's first frame
  master->SlowDownTime(0.5f, 0.5f);
  EXPECT_EQ(engine::Time::TimeScale(), 0.5f);
  for (int i = 0; i < 4; ++i) {
    engine.Frame();
    EXPECT_EQ(engine::Time::TimeScale(), 0.5f) << "frame " << i + 1 << ": " << (i + 1) * 0.125f << " s of game time";
  }
  engine.Frame();  // the duration was reached on frame 4; speed returns on the next one
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
  EXPECT_FALSE(master->IsSlowing());
}

TEST_F(TimeMasterTest, ASecondSlowDownRestartsTheCount) {
  engine.Frame();
  master->SlowDownTime(0.5f, 0.5f);
  engine.Frame();
  engine.Frame();  // 0.25 s into the first
  master->SlowDownTime(0.5f, 0.5f);
  int slowFrames = 0;
  while (engine::Time::TimeScale() != 1.f && slowFrames < 20) {
    engine.Frame();
    ++slowFrames;
  }
  // Four frames of 0.125 s make up the new 0.5 s and the fifth restores the speed. Had the first
  // count gone on, its 0.25 s would have left only three.
  EXPECT_EQ(slowFrames, 5);
}

TEST_F(TimeMasterTest, RestoreTimeEndsASlowDownAtOnce) {
  engine.Frame();
  master->SlowDownTime(0.3f, 10.f);
  engine.Frame();
  master->RestoreTime();
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
  // One more frame shows that the component's update does not bring the slow scale back.
  engine.Frame();
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
  EXPECT_FALSE(master->IsSlowing());
}

}  // namespace
}  // namespace tolvek
