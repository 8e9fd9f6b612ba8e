/*
 * Checks the tween system by stepping whole engine frames and comparing values, callbacks and
 * handle state with results worked out by hand. Time is counted in frames of 1/60 s, so 30 frames
 * are half a second. The tests create tweens through static factories, configure them by chaining,
 * then advance the engine; a new tween first moves in the frame after the one that made it.
 * Callbacks write to locals captured by reference, so those locals have to outlive the tween or
 * its last callback.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TweenFixture.h"

using namespace engine;

TEST_F(TweenTest, EndsOnTheFrameItsTimeHasPassed) {
  struct Case {
    float delay, duration;
    int64_t frame;  // 1/60 s frames after the one that created the tween
  };
  // The frame is (delay + duration) * 60: 0.3 + 0.5 s gives 48. Neither 0.3 nor 1/60 is exact in
  // binary, so a careless running sum could end a frame early or late.
  const Case cases[] = {{0.3f, 0.5f, 48}, {0.f, 0.5f, 30}, {0.f, 1.f, 60}, {1.f, 0.f, 60}, {0.f, 0.f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "delay " << c.delay << " duration " << c.duration);
    Transform& t = NewTransform("t");
    const int64_t begin = FrameNow();
    const double beginTime = Time::Now();
    int64_t doneFrame = -1;
    Vec3 atEnd;
    int completions = 0;
    // Capturing loop locals works because the tween ends before the iteration does.
    Tween::Move(t, {10, 0, 0}, c.duration).SetDelay(c.delay).OnComplete([&] {
      ++completions;
      doneFrame = FrameNow();
      atEnd = t.Position();
    });
    // Stops one frame short, so the checks on either side pin the end to a single frame. For the
    // zero-length case this runs no frame at all, and creation alone must not move the object.
    Frames(static_cast<int>(c.frame) - 1);
    EXPECT_EQ(completions, 0);
    EXPECT_LT(t.Position().x, 10.f);
    Frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(doneFrame - begin, c.frame);
    // Even a zero-length tween takes the one frame after its creation.
    EXPECT_NEAR(Time::Now() - beginTime, std::max(c.delay + c.duration, 1.f / 60.f), 1e-4);
    // Sampled inside the callback, so the end value has to be written before OnComplete runs.
    EXPECT_EQ(atEnd, (Vec3{10, 0, 0}));
    Frames(5);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(TweenTest, CreatedInUpdateStartsCountingFromThatFrame) {
  Transform& t = NewTransform("t");
  int64_t created = -1, done = -1;
  auto* runner = t.GetGameObject().AddComponent<RunInUpdate>();
  runner->action = [&] {
    created = FrameNow();
    Tween::Scale(t, 2.f, 0.5f).SetDelay(0.3f).OnComplete([&] { done = FrameNow(); });
  };
  Frames(60);
  ASSERT_GE(created, 1);
  // 0.8 s is 48 frames, the same as for a tween made between frames. If the tween also advanced in
  // the frame that created it, the difference would be 47.
  EXPECT_EQ(done - created, 48);
  EXPECT_EQ(t.LocalScale(), (Vec3{2, 2, 2}));
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  Transform& t = NewTransform("t");
  Tween::LocalMove(t, {10, 0, 0}, 1.f).SetDelay(0.5f).SetEase(Ease::Linear);
  Frames(10);
  t.SetLocalPosition({4, 0, 0});  // moved by someone else during the delay
  Frames(50);                     // 0.5 s into the move
  // The move runs from the position found when the delay ends: 4 + (10 - 4) / 2 = 7. A start
  // captured at creation would give 5.
  ExpectVec(t.LocalPosition(), {7, 0, 0});
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  float v = -1.f;
  Tween::UnownedValue<float>(
      0.f, 1.f, [&](float x) { v = x; }, 1.f);
  Frames(30);
  // OutQuad at half time is 1 - (1 - 0.5)^2 = 0.75, where a linear ease would give 0.5.
  EXPECT_NEAR(v, 0.75f, 1e-4f);
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
  struct Case {
    int loops;
    LoopType type;
    std::vector<float> expected;  // value after each 0.25 s, linear 0 → 1 over 0.5 s
    int steps;
  };
  // At 0.5 s Restart reads 0 but Yoyo reads 1, because its second cycle starts from the far end.
  // An odd yoyo count therefore rests at 1 and an even one at 0. Each list has one sample past the
  // end, to show that the final value holds.
  const Case cases[] = {
      {3, LoopType::Restart, {0.5f, 0.f, 0.5f, 0.f, 0.5f, 1.f, 1.f}, 3},
      {4, LoopType::Yoyo, {0.5f, 1.f, 0.5f, 0.f, 0.5f, 1.f, 0.5f, 0.f, 0.f}, 4},
      {3, LoopType::Yoyo, {0.5f, 1.f, 0.5f, 0.f, 0.5f, 1.f, 1.f}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loops << (c.type == LoopType::Yoyo ? " yoyo" : " restart"));
    float v = -1.f;
    int steps = 0, completions = 0;
    Tween tw = Tween::UnownedValue<float>(
                   0.f, 1.f, [&](float x) { v = x; }, 0.5f)
                   .SetEase(Ease::Linear)
                   .SetLoops(c.loops, c.type)
                   .OnStepComplete([&] { ++steps; })
                   .OnComplete([&] { ++completions; });
    // The duration covers all loops, so 3 cycles of 0.5 s report 1.5 s.
    EXPECT_NEAR(tw.Duration(), 0.5 * c.loops, 1e-6);
    std::vector<float> seen;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      Frames(15);
      seen.push_back(v);
    }
    ASSERT_EQ(seen.size(), c.expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
      // A cycle boundary lands on the next cycle's start, except at the very end.
      EXPECT_NEAR(seen[i], c.expected[i], 1e-4f) << "after " << (i + 1) * 0.25f << " s";
    }
    // The last cycle counts as a step too, in addition to the single completion.
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tw.IsActive());
  }
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
  Transform& ring = NewTransform("ring");
  int completions = 0, steps = 0;
  Tween spin = Tween::LocalRotate(ring, {0, 0, 360}, 0.5f)
                   .SetEase(Ease::Linear)
                   .SetLoops(-1)
                   .OnStepComplete([&] { ++steps; })
                   .OnComplete([&] { ++completions; });
  Frames(600);
  EXPECT_TRUE(spin.IsActive());
  EXPECT_EQ(completions, 0);
  // 600 frames are 10 s, and 10 / 0.5 gives 20 cycles. The last one closes right on frame 600 and
  // must already be counted.
  EXPECT_EQ(steps, 20);
  Frames(15);  // half a cycle further: half a turn
  // Compared as an angle difference, so it does not matter whether the half turn is reported as
  // 180 or -180.
  EXPECT_NEAR(math::DeltaAngle(ring.LocalEulerAngles().z, 180.f), 0.f, 0.05f);
}

TEST_F(TweenTest, DirectRotationTurnsTheLongWayAndShortestDoesNot) {
  struct Case {
    float from, to;
    RotateMode mode;
    // Yaw at half time. Direct interpolates the raw numbers, so 10 to 350 passes (10 + 350) / 2 =
    // 180, while Shortest covers only the 20 degrees the other way. 90 to 270 is exactly half a
    // turn, where both ways are equally long and the raw numbers pick the one through 180.
    float halfway;
  };
  const Case cases[] = {
      {0.f, 360.f, RotateMode::Direct, 180.f},   // a full turn
      {10.f, 350.f, RotateMode::Direct, 180.f},  // not shortened through 0
      {10.f, 350.f, RotateMode::Shortest, 0.f},  // through 0
      {0.f, 360.f, RotateMode::Shortest, 0.f},   // already there
      {90.f, 270.f, RotateMode::Direct, 180.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << (c.mode == RotateMode::Direct ? " direct" : ""));
    Transform& t = NewTransform("m");
    t.SetEulerAngles({0, c.from, 0});
    Tween::Rotate(t, {0, c.to, 0}, 1.f, c.mode).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_NEAR(math::DeltaAngle(t.EulerAngles().y, c.halfway), 0.f, 0.05f);
    Frames(30);
    EXPECT_NEAR(math::DeltaAngle(t.EulerAngles().y, c.to), 0.f, 0.05f);
  }
}

TEST_F(TweenTest, ValueTweensOfEveryKind) {
  float f = 0;
  Vec2 v2;
  Vec3 v3;
  Color col;
  int64_t gold = 0;
  std::vector<int64_t> goldSteps;
  Tween::UnownedValue<float>(
      2.f, 4.f, [&](float x) { f = x; }, 1.f)
      .SetEase(Ease::Linear);
  Tween::UnownedValue<Vec2>(
      {0, 0}, {2, -2}, [&](Vec2 x) { v2 = x; }, 1.f)
      .SetEase(Ease::Linear);
  Tween::UnownedValue<Vec3>(
      {1, 1, 1}, {3, 3, 3}, [&](Vec3 x) { v3 = x; }, 1.f)
      .SetEase(Ease::Linear);
  // The start comes from the getter instead of an argument. White to clear fades the colour
  // channels along with alpha, so r and a both read 0.5 half way.
  Tween::UnownedTo<Color>([&] { return Color::White(); }, [&](Color c) { col = c; }, Color::Clear(), 1.f)
      .SetEase(Ease::Linear);
  Tween::UnownedValue<int64_t>(
      0, 1000, [&](int64_t g) { goldSteps.push_back(gold = g); }, 1.f)
      .SetEase(Ease::Linear);
  Frames(30);
  EXPECT_NEAR(f, 3.f, 1e-4f);
  EXPECT_NEAR(v2.x, 1.f, 1e-4f);
  EXPECT_NEAR(v2.y, -1.f, 1e-4f);
  ExpectVec(v3, {2, 2, 2});
  EXPECT_NEAR(col.a, 0.5f, 1e-4f);
  EXPECT_NEAR(col.r, 0.5f, 1e-4f);
  // One unit of tolerance leaves open which way the integer tween rounds.
  EXPECT_NEAR(static_cast<double>(gold), 500.0, 1.0);
  Frames(30);
  EXPECT_EQ(gold, 1000);
  EXPECT_EQ(col, Color::Clear());
  // About 17 units are added per frame under a linear ease; the rounded values may repeat but must
  // not step back.
  EXPECT_TRUE(std::is_sorted(goldSteps.begin(), goldSteps.end()));
}

TEST_F(TweenTest, RelativeEndIsAnOffset) {
  Transform& t = NewTransform("wall", {1, 1, 1});
  Tween::Move(t, {0, 3, 0}, 0.3f).SetRelative();
  Frames(18);
  // The offset is added to the start: (1, 1, 1) + (0, 3, 0). Taken as an absolute end it would be
  // (0, 3, 0).
  EXPECT_EQ(t.Position(), (Vec3{1, 4, 1}));
}

TEST_F(TweenTest, JumpPeaksHalfWayThroughEachHop) {
  Transform& t = NewTransform("coin");
  Tween::Jump(t, {4, 0, 2}, 2.f, 1, 1.f).SetEase(Ease::Linear);
  float apex = 0;
  Vec3 atHalf;
  for (int i = 1; i <= 60; ++i) {
    Frames(1);
    // Sampling per frame finds the true peak, because frame 30 falls exactly on half time.
    apex = std::max(apex, t.Position().y);
    if (i == 30) atHalf = t.Position();
  }
  ExpectVec(atHalf, {2, 2, 1});
  EXPECT_NEAR(apex, 2.f, 1e-4f);
  EXPECT_EQ(t.Position(), (Vec3{4, 0, 2}));

  // Two hops: up at a quarter, down between the hops, up again at three quarters.
  Transform& chest = NewTransform("chest", {0, 1, 0});
  // Start and end are the same point, so only the arc shows in y, with peaks at 1 + 0.4 = 1.4.
  Tween::Jump(chest, {0, 1, 0}, 0.4f, 2, 1.f).SetEase(Ease::Linear);
  const float expected[] = {1.4f, 1.f, 1.4f, 1.f};
  for (float e : expected) {
    Frames(15);
    EXPECT_NEAR(chest.Position().y, e, 1e-4f);
  }
}

TEST_F(TweenTest, SnappedJumpInPlaceStaysOnWholeUnitsAndLandsWhereItStarted) {
  Transform& cell = NewTransform("cell", {103.4f, 50.7f, 0});
  Tween::LocalJump(cell, cell.LocalPosition(), 15.f, 2, 0.5f, true);
  bool allWhole = true;
  // Covers 29 of the 30 frames, since the last one writes the unrounded end, 103.4 and 50.7.
  for (int i = 0; i < 29; ++i) {
    Frames(1);
    Vec3 p = cell.LocalPosition();
    allWhole = allWhole && p.x == std::round(p.x) && p.y == std::round(p.y);
  }
  EXPECT_TRUE(allWhole);
  Frames(1);
  EXPECT_EQ(cell.LocalPosition(), (Vec3{103.4f, 50.7f, 0}));
}

TEST_F(TweenTest, ShakeMovesAroundItsStartAndReturnsExactly) {
  Transform& anchor = NewTransform("look", {5.3f, 1.f, -2.f});
  int updates = 0;
  Tween::ShakePosition(anchor, 0.5f, 1.f, 10, 90.f).OnUpdate([&] { ++updates; });
  float farthest = 0;
  for (int i = 0; i < 29; ++i) {
    Frames(1);
    farthest = std::max(farthest, Vec3::Distance(anchor.LocalPosition(), {5.3f, 1.f, -2.f}));
  }
  EXPECT_GT(farthest, 0.2f);
  // Strength 1 limits each axis to 1, so the offset cannot be longer than sqrt(1 + 1 + 1), about
  // 1.73. The lower bound above rules out a shake that hardly moves.
  EXPECT_LE(farthest, std::sqrt(3.f) + 1e-4f);
  Frames(1);
  // The final frame reports an update as well: 0.5 s gives 30.
  EXPECT_EQ(updates, 30);
  EXPECT_EQ(anchor.LocalPosition(), (Vec3{5.3f, 1.f, -2.f}));
}

TEST_F(TweenTest, SnappedShakeOffsetsAreWholeUnits) {
  Transform& anchor = NewTransform("look", {0.25f, 0, 0});
  Tween::ShakePosition(anchor, 0.1f, 1.f, 10, 180.f, true, false);
  for (int i = 0; i < 6; ++i) {
    Frames(1);
    // Snapping applies to the offset, not the position, which stays at 0.25 plus a whole number.
    // 0.25 is exact in binary, so the subtraction adds no rounding error.
    Vec3 off = anchor.LocalPosition() - Vec3{0.25f, 0, 0};
    EXPECT_EQ(off, (Vec3{std::round(off.x), std::round(off.y), std::round(off.z)}));
  }
  EXPECT_EQ(anchor.LocalPosition(), (Vec3{0.25f, 0, 0}));
}

namespace {

// The path of one shake under a given seed, sampled every frame.
std::vector<Vec3> ShakePath(uint64_t seed) {
  EngineConfig config;
  config.seed = seed;
  // The seed goes in at construction, so each path needs an engine of its own, which is gone again
  // before the next run starts.
  Engine e(config);
  Transform& t = GameObject::Create("anchor")->GetTransform();
  Tween::ShakePosition(t, 0.5f, Vec3{1, 0.5f, 0}, 20, 120.f);
  std::vector<Vec3> path;
  for (int i = 0; i < 30; ++i) {
    e.Frame();
    path.push_back(t.LocalPosition());
  }
  return path;
}

}  // namespace

// A plain TEST, because the fixture would keep a second engine alive beside the one ShakePath
// creates.
TEST(TweenShake, SameSeedSamePath) {
  const std::vector<Vec3> a = ShakePath(7), b = ShakePath(7), c = ShakePath(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  for (const Vec3& p : a) EXPECT_EQ(p.z, 0.f) << "a zero strength axis stays still";
}

TEST_F(TweenTest, KillByTargetWithAndWithoutCompletion) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "complete" : "no complete");
    Transform& a = NewTransform("a");
    Transform& b = NewTransform("b");
    std::vector<std::string> log;
    Tween::Move(a, {10, 0, 0}, 1.f).OnComplete([&] { log.push_back("a.move done"); }).OnKill([&] {
      log.push_back("a.move killed");
    });
    Tween::Scale(a, 3.f, 1.f).OnComplete([&] { log.push_back("a.scale done"); });
    Tween::Move(b, {10, 0, 0}, 1.f).OnComplete([&] { log.push_back("b.move done"); });
    Frames(30);
    const Vec3 before = a.Position();
    ASSERT_TRUE(Tween::IsTweening(&a));
    // Returns how many tweens were ended: the move and the scale on a, not the move on b.
    EXPECT_EQ(Tween::KillByTarget(&a, complete), 2);
    EXPECT_FALSE(Tween::IsTweening(&a));
    EXPECT_TRUE(Tween::IsTweening(&b));
    if (complete) {
      EXPECT_EQ(a.Position(), (Vec3{10, 0, 0}));
      EXPECT_EQ(a.LocalScale(), (Vec3{3, 3, 3}));
      // Completion comes before the kill callback, and one tween is finished off before the next
      // is touched.
      EXPECT_EQ(log, (std::vector<std::string>{"a.move done", "a.move killed", "a.scale done"}));
    } else {
      EXPECT_EQ(a.Position(), before);
      EXPECT_EQ(log, (std::vector<std::string>{"a.move killed"}));
    }
    log.clear();
    // 30 + 40 frames take b past its 1 s, which also ends its use of this iteration's log. Nothing
    // of a may fire late.
    Frames(40);
    EXPECT_EQ(log, (std::vector<std::string>{"b.move done"}));
    EXPECT_EQ(Tween::KillByTarget(&a), 0);
  }
}

TEST_F(TweenTest, HandleKillCompleteAndIdsActOnOneTween) {
  Transform& t = NewTransform("t");
  int completions = 0;
  Tween first = Tween::LocalMove(t, {1, 0, 0}, 1.f).SetId("slide").OnComplete([&] { ++completions; });
  Tween second = Tween::Scale(t, 2.f, 1.f).OnComplete([&] { ++completions; });
  Tween third = Tween::UnownedValue<float>(
                    0.f, 1.f, [](float) {}, 1.f)
                    .SetId("slide");
  Frames(10);
  // Writes the end value and runs OnComplete at once, without waiting for a frame.
  second.Complete();
  EXPECT_EQ(t.LocalScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(completions, 1);
  // An id may be shared, here by a transform tween and a plain value tween. Killing without
  // completion leaves the count at 1.
  EXPECT_EQ(Tween::KillById("slide"), 2);
  EXPECT_FALSE(first.IsActive());
  EXPECT_FALSE(third.IsActive());
  // Ended handles, and empty ones, ignore every call.
  first.Kill(true);
  second.SetEase(Ease::Linear).SetDelay(1.f).Complete();
  Tween none;
  none.Kill();
  EXPECT_FALSE(none.IsActive());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(engine.Tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, TargetOfAGenericTweenIsMatchedThroughAnyBasePointer) {
  GameObject* go = GameObject::Create("image");
  auto* image = go->AddComponent<RunInUpdate>();
  Tween::UnownedTo<float>([] { return 1.f; }, [](float) {}, 0.f, 1.f).SetTarget(image);
  EXPECT_TRUE(Tween::IsTweening(image));
  EXPECT_TRUE(Tween::IsTweening(static_cast<Component*>(image)));
  EXPECT_TRUE(Tween::IsTweening(static_cast<Object*>(image)));
  // Owning the component does not make the game object a target.
  EXPECT_FALSE(Tween::IsTweening(go));
  EXPECT_EQ(Tween::KillByTarget(static_cast<const void*>(image)), 1);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
  Transform& t = NewTransform("monster");
  GameObject* go = &t.GetGameObject();
  auto* image = go->AddComponent<RunInUpdate>();
  // Freed once the object is gone: under the address sanitizer any later write through the setter is caught.
  auto fillStorage = std::make_unique<float>(1.f);
  float* fill = fillStorage.get();
  std::vector<std::string> log;
  Tween move = Tween::Move(t, {5, 0, 0}, 1.f)
                   .OnUpdate([&] { log.push_back("update"); })
                   .OnComplete([&] { log.push_back("complete"); })
                   .OnKill([&] { log.push_back("kill"); });
  Tween::UnownedTo<float>([fill] { return *fill; }, [fill](float v) { *fill = v; }, 0.f, 1.f)
      .SetTarget(image)
      .OnComplete([&] { log.push_back("fill complete"); });
  Frames(10);
  // One update per frame, and neither a completion nor a kill so far.
  ASSERT_EQ(log.size(), 10u);
  Destroy(go);
  Frames(1);  // the object goes at the end of this frame; its tweens still ran in it
  // Must come after that frame, because the fill tween still writes through the pointer during it.
  fillStorage.reset();
  log.clear();
  // Long enough to carry both 1 s tweens past their end if they were still running.
  Frames(70);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(move.IsActive());
  move.Kill(true);  // nothing to complete onto
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(engine.Tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensOnly) {
  float scaled = 0, real = 0;
  int realDone = 0;
  Tween::UnownedValue<float>(
      0.f, 1.f, [&](float v) { scaled = v; }, 0.5f);
  Tween::UnownedValue<float>(
      0.f, 1.f, [&](float v) { real = v; }, 0.5f)
      .SetUpdate(true)
      .OnComplete([&] { ++realDone; });
  Time::SetTimeScale(0.f);
  Frames(30);
  EXPECT_EQ(scaled, 0.f);
  EXPECT_EQ(real, 1.f);
  EXPECT_EQ(realDone, 1);
  Time::SetTimeScale(0.5f);
  // At half speed the 0.5 s tween needs 60 frames. After 59 the default OutQuad gives 1 -
  // (1/60)^2, about 0.9997, still below 1.
  Frames(59);
  EXPECT_LT(scaled, 1.f);
  Frames(1);
  EXPECT_EQ(scaled, 1.f);
  Time::SetTimeScale(1.f);
}

TEST_F(TweenTest, PauseHoldsTheTweenWhereItIs) {
  float v = 0;
  Tween tw = Tween::UnownedValue<float>(
                 0.f, 1.f, [&](float x) { v = x; }, 1.f)
                 .SetEase(Ease::Linear);
  Frames(30);
  tw.Pause();
  EXPECT_TRUE(tw.IsActive());
  EXPECT_FALSE(tw.IsPlaying());
  // More than enough to finish the tween if paused time counted; the remaining 30 frames are still
  // due after Play.
  Frames(100);
  EXPECT_NEAR(v, 0.5f, 1e-4f);
  tw.Play();
  Frames(30);
  EXPECT_EQ(v, 1.f);
  EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, DelayedCallRunsOnce) {
  int64_t ranAt = -1;
  int runs = 0;
  Tween::UnownedDelayedCall(0.7f, [&] {
    ++runs;
    ranAt = FrameNow();
  });
  Frames(60);
  EXPECT_EQ(runs, 1);
  // 0.7 * 60 = 42. The absolute frame number can be used because the engine is new and its count
  // starts at 0.
  EXPECT_EQ(ranAt, 42);
}

TEST_F(TweenTest, CallbacksMayKillCreateAndClearSafely) {
  std::vector<std::string> log;
  // Declared ahead of the callbacks that capture them by reference; each is assigned before the
  // first frame runs those callbacks.
  Tween victim, self, spawned;
  int64_t spawnedAt = -1;
  float spawnedValue = -1.f;
  self = Tween::UnownedValue<float>(
             0.f, 1.f, [](float) {}, 1.f)
             .OnUpdate([&] {
               log.push_back("self");
               victim.Kill();
               self.Kill(true);  // completes itself from inside its own update
               spawnedAt = FrameNow();
               spawned = Tween::UnownedValue<float>(
                             0.f, 1.f, [&](float x) { spawnedValue = x; }, 1.f)
                             .SetEase(Ease::Linear);
             });
  self.OnComplete([&] { log.push_back("self complete"); });
  // Created after self, so its turn in the walk comes later: killed in the same frame, it must not
  // log even once.
  victim = Tween::UnownedValue<float>(
      0.f, 1.f, [&](float) { log.push_back("victim"); }, 1.f);
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"self", "self complete"}));
  EXPECT_FALSE(victim.IsActive());
  EXPECT_EQ(spawnedValue, -1.f) << "a tween made during the walk waits for the next frame";
  Frames(30);
  EXPECT_NEAR(spawnedValue, 0.5f, 1e-4f);
  EXPECT_EQ(FrameNow() - spawnedAt, 30);

  // Clearing the manager from a callback ends everything, including the tweens later in the walk.
  int later = 0;
  Tween::UnownedValue<float>(
      0.f, 1.f, [](float) {}, 1.f)
      .OnUpdate([&] { engine.Tweens().Clear(); });
  Tween::UnownedValue<float>(
      0.f, 1.f, [&](float) { ++later; }, 1.f);
  Frames(3);
  EXPECT_EQ(later, 0);
  // It had run only about half of its 1 s, so it is Clear that ended it.
  EXPECT_FALSE(spawned.IsActive());
  EXPECT_EQ(engine.Tweens().ActiveCount(), 0);
}
