/*
 * Checks how a sequence places tweens, intervals, callbacks and other sequences on one timeline
 * and plays them as a unit. Append extends the end, Join shares the start of the part before,
 * Insert takes an absolute time and PrependInterval pushes everything back. Events are logged with
 * their frame number at 60 frames a second, so a time in seconds times 60 gives the expected
 * frame. Building has to be finished before the first step, as later additions are refused.
 */
#include <string>
#include <utility>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

using Events = std::vector<std::pair<std::string, int64_t>>;

}  // namespace

TEST_F(TweenTest, SequencePartsRunInTimelineOrder) {
  Transform& t = NewTransform("t");
  Events log;
  // The inner lambda copies the text, which would otherwise be gone once note returns, but refers
  // to the log, which must outlive the sequence.
  auto note = [&](std::string what) { return [&log, what] { log.emplace_back(what, FrameNow()); }; };
  Sequence seq = Sequence::Create();
  seq.Append(Tween::LocalMove(t, {1, 0, 0}, 0.5f).OnStart(note("a start")).OnComplete(note("a done")))
      .Join(Tween::Scale(t, 2.f, 0.25f).OnComplete(note("b done")))
      .AppendInterval(0.25f)
      .AppendCallback(note("c"))
      .Append(Tween::LocalMove(t, {1, 2, 0}, 0.5f).SetDelay(0.25f).OnStart(note("d start")).OnComplete(note("d done")))
      .Insert(0.1f, Tween::UnownedValue<float>(
                        0.f, 1.f, [](float) {}, 0.1f)
                        .OnComplete(note("e done")))
      .InsertCallback(0.f, note("at zero"))
      .OnComplete(note("sequence done"));
  // The move fills 0 to 0.5 and the interval runs to 0.75, where c fires at frame 45. The last
  // move waits 0.25 and plays from 1.0 to 1.5. A tween's delay thus counts towards the length,
  // while joined and inserted parts that end earlier add nothing.
  EXPECT_NEAR(seq.Duration(), 1.5, 1e-6);
  Frames(100);
  const Events expected = {{"a start", 1}, {"at zero", 1},  {"e done", 12}, {"b done", 15},       {"a done", 30},
                           {"c", 45},      {"d start", 60}, {"d done", 90}, {"sequence done", 90}};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(t.LocalPosition(), (Vec3{1, 2, 0}));
  EXPECT_EQ(t.LocalScale(), (Vec3{2, 2, 2}));
}

TEST_F(TweenTest, SequenceHandsOverEvenWhenOneStepCrossesSeveralParts) {
  // One long frame jumps over the first two parts; each still ends before the next reads its start.
  Transform& t = NewTransform("pad");
  Sequence::Create()
      .Append(Tween::LocalMove(t, {1, 0, 0}, 0.2f))
      .Append(Tween::LocalMove(t, {0, 1, 0}, 0.2f).SetRelative())
      .Append(Tween::LocalMove(t, {0, 0, 1}, 0.2f).SetRelative().SetEase(Ease::Linear));
  engine.Frame(0.5f);
  // The first two parts use 0.4 of the 0.5 s, which leaves the third at half of its 0.2 s. A
  // relative part adds to the position found when it starts, so x = 1 survives only if the first
  // move was finished before the second began.
  ExpectVec(t.LocalPosition(), {1, 1, 0.5f});
  engine.Frame(0.5f);
  EXPECT_EQ(t.LocalPosition(), (Vec3{1, 1, 1}));
}

TEST_F(TweenTest, NestedSequencesAndPrependedIntervalsKeepTheirPlace) {
  Transform& t = NewTransform("t");
  Events log;
  auto note = [&](std::string what) { return [&log, what] { log.emplace_back(what, FrameNow()); }; };
  Sequence inner = Sequence::Create()
                       .Append(Tween::LocalMove(t, {1, 0, 0}, 0.25f).SetEase(Ease::Linear))
                       .AppendCallback(note("inner callback"))
                       .Append(Tween::LocalMove(t, {2, 0, 0}, 0.25f).SetEase(Ease::Linear))
                       .OnComplete(note("inner done"));
  Sequence outer = Sequence::Create()
                       .AppendCallback(note("outer start"))
                       .Append(inner)
                       .PrependInterval(0.5f)
                       .SetLoops(2, LoopType::Yoyo)
                       .OnComplete(note("outer done"));
  // The prepended half second and the inner half second make a cycle of 1 s, played twice. The
  // prepended interval also moves the callback that was added first, from 0 to 0.5 s.
  EXPECT_NEAR(outer.Duration(), 2.0, 1e-6);
  Frames(45);  // 0.25 s into the inner sequence
  EXPECT_NEAR(t.LocalPosition().x, 1.f, 1e-4f);
  Frames(75);  // back through the inner sequence to the start
  EXPECT_EQ(t.LocalPosition().x, 0.f);
  // The second cycle runs backwards and fires no part's callback again. Only the outer completion
  // follows, at 2 s.
  const Events expected = {{"outer start", 30}, {"inner callback", 45}, {"inner done", 60}, {"outer done", 120}};
  EXPECT_EQ(log, expected);
}

TEST_F(TweenTest, SequenceLoops) {
  struct Case {
    LoopType type;
    std::vector<float> expected;  // x after every 0.25 s of a 2-cycle sequence: 0 → 1 in 0.5 s, then 1 → 3 in 0.5 s
    int callbacks;
  };
  // On the cycle boundary at 1 s Restart already shows the new cycle's start, 0, while Yoyo shows
  // the turning point, 3. Restart reaches 3 only at the very end.
  const Case cases[] = {
      {LoopType::Restart, {0.5f, 1.f, 2.f, 0.f, 0.5f, 1.f, 2.f, 3.f}, 2},
      {LoopType::Yoyo, {0.5f, 1.f, 2.f, 3.f, 2.f, 1.f, 0.5f, 0.f}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type == LoopType::Yoyo ? "yoyo" : "restart");
    Transform& t = NewTransform("t");
    int calls = 0, completions = 0;
    Sequence::Create()
        .Append(Tween::LocalMove(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++calls; })
        .Append(Tween::LocalMove(t, {3, 0, 0}, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, c.type)
        .OnComplete([&] { ++completions; });
    for (size_t i = 0; i < c.expected.size(); ++i) {
      Frames(15);
      EXPECT_NEAR(t.LocalPosition().x, c.expected[i], 1e-4f) << "after " << (i + 1) * 0.25f << " s";
    }
    EXPECT_EQ(calls, c.callbacks) << "callbacks run going forwards, once per forward pass";
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(TweenTest, SequenceDelayTimeModeAndEaseApplyToTheWhole) {
  float v = -1.f;
  int64_t done = -1;
  Sequence::Create()
      .Append(Tween::UnownedValue<float>(
                  0.f, 1.f, [&](float x) { v = x; }, 1.f)
                  .SetEase(Ease::Linear))
      .SetDelay(0.5f)
      .SetEase(Ease::InQuad)
      .SetUpdate(true)
      .OnComplete([&] { done = FrameNow(); });
  Time::SetTimeScale(0.f);
  Frames(60);  // 0.5 s delay, then half of the timeline at InQuad
  // Half of the timeline eased with InQuad is 0.25, and the linear part inside passes that on
  // unchanged. The sequence moves although the time scale is 0, because SetUpdate(true) puts it on
  // unscaled time.
  EXPECT_NEAR(v, 0.25f, 1e-4f);
  Frames(30);
  EXPECT_EQ(done, 90);
  Time::SetTimeScale(1.f);
}

TEST_F(TweenTest, KillingATargetKillsTheSequencesThatAnimateIt) {
  Transform& a = NewTransform("a");
  Transform& b = NewTransform("b");
  int completions = 0;
  Sequence seq = Sequence::Create()
                     .Append(Tween::Move(b, {1, 0, 0}, 0.5f))
                     .Append(Tween::Move(a, {1, 0, 0}, 0.5f))
                     .OnComplete([&] { ++completions; });
  Frames(10);
  EXPECT_TRUE(Tween::IsTweening(&a));
  // The part for a has not started yet at frame 10, but it already counts as animating a.
  // Completing on kill carries the whole sequence to its end, so b arrives too, and the sequence
  // counts as one kill.
  EXPECT_EQ(Tween::KillByTarget(&a, true), 1);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(a.Position(), (Vec3{1, 0, 0}));
  EXPECT_EQ(b.Position(), (Vec3{1, 0, 0}));
}

TEST_F(TweenTest, APartWhoseTargetDiesDropsOutAndTheRestPlaysOn) {
  Transform& doomed = NewTransform("doomed");
  Transform& kept = NewTransform("kept");
  std::vector<std::string> log;
  Sequence seq = Sequence::Create()
                     .Append(Tween::Move(kept, {1, 0, 0}, 0.25f))
                     .Append(Tween::Move(doomed, {1, 0, 0}, 0.5f).OnUpdate([&] { log.push_back("doomed"); }))
                     .Join(Tween::Move(kept, {2, 0, 0}, 0.5f))
                     .AppendCallback([&] { log.push_back("callback"); })
                     .OnComplete([&] { log.push_back("done"); });
  Frames(5);
  // Frame 5 lies before the doomed part's start at 0.25 s, so its update callback must never run.
  // The part joined to it still plays, and the callback after both still fires.
  Destroy(&doomed.GetGameObject());
  Frames(60);
  EXPECT_EQ(log, (std::vector<std::string>{"callback", "done"}));
  EXPECT_EQ(kept.Position(), (Vec3{2, 0, 0}));
}

TEST_F(TweenTest, ASequenceIsBuiltOnce) {
  Transform& t = NewTransform("t");
  Log::SetQuiet(true);
  int64_t firstDone = -1;
  Tween part = Tween::Scale(t, 2.f, 0.1f);
  Sequence first = Sequence::Create().AppendInterval(0.2f).Append(part).OnComplete([&] { firstDone = FrameNow(); });
  Sequence second = Sequence::Create().Append(part);  // already placed: refused
  Frames(1);
  float late = 0.f;
  // Too late for the running sequence: the tween is refused and plays on its own.
  first.Append(Tween::UnownedValue<float>(
      0.f, 1.f, [&](float v) { late = v; }, 0.1f));
  Frames(10);
  // On its own the tween would have finished after 6 frames. In its sequence it starts at 0.2 s,
  // frame 12, and this is frame 11.
  EXPECT_EQ(t.LocalScale(), Vec3::One()) << "a placed tween is driven by its sequence only";
  Frames(21);
  Log::SetQuiet(false);
  EXPECT_EQ(t.LocalScale(), (Vec3{2, 2, 2}));
  // 0.2 s plus 0.1 s is 18 frames, so the refused addition has not lengthened the sequence.
  EXPECT_EQ(firstDone, 18);
  EXPECT_EQ(late, 1.f);
  EXPECT_FALSE(second.IsActive()) << "an empty sequence ends on its first step";
}
