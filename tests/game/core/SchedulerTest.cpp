#include "game/core/Scheduler.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace tolvek {
namespace {

// Frames of a quarter second: exact in binary, so frame counts below are not at the mercy of rounding.
class SchedulerTest : public ::testing::Test {
 protected:
  SchedulerTest() : engine(engine::EngineConfig{.seed = 1, .frameDt = 0.25f}) {
    scheduler = engine::GameObject::Create("Scheduler")->AddComponent<Scheduler>();
  }

  // Steps until `done` or `limit` frames; returns the 1-based frame on which `done` became true, 0 if never.
  template <class F>
  int FramesUntil(F done, int limit = 100) {
    for (int frame = 1; frame <= limit; ++frame) {
      engine.Frame();
      if (done()) return frame;
    }
    return 0;
  }

  engine::Engine engine;
  Scheduler* scheduler = nullptr;
};

TEST_F(SchedulerTest, IsTheRegisteredInstance) { EXPECT_EQ(&Scheduler::Instance(), scheduler); }

TEST_F(SchedulerTest, TimeoutFiresOnceOnTheFirstFrameItHasRunOutUnderEveryTimeScale) {
  struct Case {
    float timeScale;
    bool unscaled;
    int expectedFrame;  // 0: never within the limit
  };
  // 0.7 s of game time: 3 frames at scale 1, 10 frames at 0.3 (0.075 s each), never at 0; real time ignores it.
  const Case cases[] = {{1.f, false, 3}, {0.3f, false, 10}, {0.f, false, 0}, {0.f, true, 3}, {0.3f, true, 3}};
  for (const Case& tc : cases) {
    engine::Time::SetTimeScale(tc.timeScale);
    int fired = 0;
    auto timer = scheduler->AddTimeout(scheduler, 0.7f, [&] { ++fired; });
    timer->IsUnscaledTime = tc.unscaled;
    const int frame = FramesUntil([&] { return fired > 0; }, 60);
    EXPECT_EQ(frame, tc.expectedFrame) << "scale " << tc.timeScale << (tc.unscaled ? " unscaled" : "");
    if (tc.expectedFrame != 0) {
      EXPECT_EQ(scheduler->TimerCount(), 0u) << "a timeout is dropped in the step that fires it";
      for (int i = 0; i < 20; ++i) engine.Frame();
      EXPECT_EQ(fired, 1);
    } else {
      EXPECT_EQ(fired, 0);
      timer->Destroy();
      engine.Frame();
    }
    EXPECT_EQ(scheduler->TimerCount(), 0u);
  }
}

TEST_F(SchedulerTest, TimeoutResumesCountingWhenTheTimeScaleComesBack) {
  int fired = 0;
  scheduler->AddTimeout(scheduler, 0.7f, [&] { ++fired; });
  engine.Frame();  // 0.25 counted
  engine::Time::SetTimeScale(0.f);
  for (int i = 0; i < 50; ++i) engine.Frame();
  EXPECT_EQ(fired, 0);
  engine::Time::SetTimeScale(1.f);
  EXPECT_EQ(FramesUntil([&] { return fired > 0; }), 2);
}

TEST_F(SchedulerTest, ZeroOrNegativeTimeoutFiresInTheNextStep) {
  for (float timeout : {0.f, -1.f}) {
    int fired = 0;
    scheduler->AddTimeout(scheduler, timeout, [&] { ++fired; });
    EXPECT_EQ(fired, 0);
    engine.Frame();
    EXPECT_EQ(fired, 1) << timeout;
    EXPECT_EQ(scheduler->TimerCount(), 0u);
  }
}

TEST_F(SchedulerTest, DestroyedTimerNeverFiresAndIsDroppedAtTheNextStep) {
  int fired = 0;
  auto timer = scheduler->AddTimeout(scheduler, 0.25f, [&] { ++fired; });
  auto other = scheduler->AddTimeout(scheduler, 10.f, [] {});
  timer->Destroy();
  engine.Frame();
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(scheduler->TimerCount(), 1u);
  for (int i = 0; i < 10; ++i) engine.Frame();
  EXPECT_EQ(fired, 0);
}

TEST_F(SchedulerTest, EndlessTimerFiresAtMostOncePerFrameAndCarriesTheOvershoot) {
  struct Case {
    float interval;
    int frames;
    int expectedFirings;
  };
  // 0.1 s < one frame: once per frame. 0.5 s: every second frame. 0.375 s: the overshoot carries over, so it
  // fires on frames 2 and 3 of every 3: 8 in 12 frames, the exact rate (3 s / 0.375 s).
  const Case cases[] = {{0.1f, 12, 12}, {0.5f, 12, 6}, {0.375f, 12, 8}};
  for (const Case& tc : cases) {
    int fired = 0;
    auto timer = scheduler->AddInterval(scheduler, tc.interval, [&] { ++fired; });
    for (int i = 0; i < tc.frames; ++i) engine.Frame();
    EXPECT_EQ(fired, tc.expectedFirings) << tc.interval;
    EXPECT_EQ(scheduler->TimerCount(), 1u) << "an endless timer stays";
    timer->Destroy();
    engine.Frame();
    EXPECT_EQ(scheduler->TimerCount(), 0u);
  }
}

TEST_F(SchedulerTest, TimerAddedByAnActionStartsCountingNextFrame) {
  std::vector<int64_t> firedOnFrame;
  scheduler->AddTimeout(scheduler, 0.25f, [&] {
    firedOnFrame.push_back(engine::Time::FrameCount());
    // Both would already be due if ticked in this same step.
    scheduler->AddTimeout(scheduler, 0.f, [&] { firedOnFrame.push_back(engine::Time::FrameCount()); });
    scheduler->AddTimeout(scheduler, 0.25f, [&] { firedOnFrame.push_back(engine::Time::FrameCount()); });
  });
  for (int i = 0; i < 4; ++i) engine.Frame();
  EXPECT_EQ(firedOnFrame, (std::vector<int64_t>{1, 2, 2}));
}

TEST_F(SchedulerTest, ActionMayCancelATimerLaterInTheSameStep) {
  int firedB = 0;
  std::shared_ptr<Timer> b;
  scheduler->AddTimeout(scheduler, 0.f, [&] { b->Destroy(); });
  b = scheduler->AddTimeout(scheduler, 0.f, [&] { ++firedB; });
  engine.Frame();
  EXPECT_EQ(firedB, 0);
  EXPECT_EQ(scheduler->TimerCount(), 0u);
}

TEST(TimerTest, SettingTheIntervalRestartsTheCountdown) {
  engine::Engine engine(engine::EngineConfig{.seed = 1, .frameDt = 0.25f});
  int fired = 0;
  Timer timer(0.5f, 1, [&] { ++fired; });
  engine.Frame();
  EXPECT_FALSE(timer.Tick());
  timer.SetInterval(0.5f);
  EXPECT_FALSE(timer.Tick()) << "restarted at 0.5, one frame counted";
  EXPECT_TRUE(timer.Tick());
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(timer.Tick()) << "a spent timer keeps asking to be dropped";
  EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace tolvek
