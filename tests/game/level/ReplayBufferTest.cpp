/*
 * Feeds a ReplayBuffer with numbered snapshots and checks which ones it keeps. Ordinary pushes are
 * thinned by a minimum step in time and forced ones are not, while the five-second window and the
 * capacity both drop from the old end. The clock is game time given by the test, so no engine is
 * needed.
 */
#include <gtest/gtest.h>

#include "game/level/ReplayBuffer.h"

namespace tolvek {
namespace {

// The frame number is also written to the player's X, so neighbouring snapshots differ in content
// too.
ReplaySnapshot At(int64_t frame, double time) {
  ReplaySnapshot s;
  s.Frame = frame;
  s.Time = time;
  s.Player.X = static_cast<float>(frame);
  return s;
}

TEST(ReplayBufferTest, KeepsExactlyTheLastFiveSecondsAndWraps) {
  // Frames of `dt` real seconds at `scale`, for `seconds` of game time.
  struct Case {
    const char* name;
    double dt, scale, seconds;
    // Five seconds at 1/60 s are 300 steps, with both ends 301 snapshots. At quarter speed every
    // fourth frame is 1/60 s on, so it is 301 again. At 144 Hz every third frame gives 48 a
    // second, so 5 x 48 + 1 = 241. Three seconds at 60 Hz give 181.
    size_t kept;  // snapshots in the window at the end
  };
  for (Case c :
       {Case{"60 Hz", 1.0 / 60, 1.0, 12.0, 301}, Case{"slow motion 0.25", 1.0 / 60, 0.25, 7.0, 301},
        Case{"144 Hz: every third frame", 1.0 / 144, 1.0, 9.0, 241}, Case{"under 5 s", 1.0 / 60, 1.0, 3.0, 181}}) {
    ReplayBuffer buffer;
    double t = 0.0;
    int64_t frame = 0;
    // The small allowance keeps the last frame in when the summed steps land a hair above the end.
    while (t <= c.seconds + 1e-9) {
      buffer.Push(At(frame++, t));
      t += c.dt * c.scale;
    }
    ASSERT_FALSE(buffer.Empty()) << c.name;
    const ReplaySnapshot& newest = *buffer.Newest();
    const double span = newest.Time - buffer.At(0).Time;
    if (c.seconds >= ReplayBuffer::C_SECONDS) {
      // The oldest kept is within one step of exactly 5 s back; the one before it would be older than 5 s.
      EXPECT_LE(span, ReplayBuffer::C_SECONDS + 1e-6) << c.name;
      EXPECT_GT(span, ReplayBuffer::C_SECONDS - ReplayBuffer::C_MIN_STEP * 1.5) << c.name;
      EXPECT_TRUE(buffer.Wrapped()) << c.name;
    } else {
      EXPECT_EQ(buffer.At(0).Frame, 0) << c.name << ": nothing dropped before 5 s";
      EXPECT_FALSE(buffer.Wrapped()) << c.name;
    }
    EXPECT_EQ(buffer.Size(), c.kept) << c.name;
    EXPECT_LE(buffer.Size(), ReplayBuffer::C_CAPACITY);
    for (size_t i = 1; i < buffer.Size(); ++i) {
      ASSERT_GT(buffer.At(i).Time, buffer.At(i - 1).Time) << c.name << ": oldest first, at " << i;
      // Consecutive snapshots lie at least the minimum step apart; the tolerance is for rounding
      // in the summed times.
      ASSERT_GE(buffer.At(i).Time - buffer.At(i - 1).Time, ReplayBuffer::C_MIN_STEP - 1e-5) << c.name;
    }
    const std::vector<ReplaySnapshot> window = buffer.Window();
    ASSERT_EQ(window.size(), buffer.Size());
    EXPECT_EQ(window.back().Frame, newest.Frame);
    EXPECT_EQ(window.front().Frame, buffer.At(0).Frame);
  }
}

TEST(ReplayBufferTest, AForcedSnapshotIsAlwaysTakenAndTimeNeverGoesBack) {
  ReplayBuffer buffer;
  EXPECT_TRUE(buffer.Push(At(1, 1.0)));
  EXPECT_FALSE(buffer.Push(At(2, 1.005))) << "too soon after the last";
  EXPECT_TRUE(buffer.Push(At(2, 1.005), true)) << "the frame something happened";
  EXPECT_FALSE(buffer.Push(At(2, 1.005), true)) << "the same frame twice";
  EXPECT_FALSE(buffer.Push(At(3, 0.5), true)) << "an earlier time";
  EXPECT_TRUE(buffer.Push(At(4, 1.005), true)) << "a held clock: a later frame at the same time";
  // Frames 1, 2 and 4 were taken; the three refused pushes left nothing behind.
  EXPECT_EQ(buffer.Size(), 3u);
  EXPECT_EQ(buffer.Newest()->Frame, 4);
}

TEST(ReplayBufferTest, ForcedSnapshotsPastTheCapacityDropTheOldestFirst) {
  ReplayBuffer buffer;
  for (size_t i = 0; i < ReplayBuffer::C_CAPACITY + 50; ++i) {
    // One millisecond apart is closer than the step for ordinary pushes, so each has to be forced.
    // It also packs the snapshots densely enough for the capacity, not the age, to decide what is
    // dropped.
    buffer.Push(At(static_cast<int64_t>(i), 0.001 * static_cast<double>(i)), true);
  }
  EXPECT_EQ(buffer.Size(), ReplayBuffer::C_CAPACITY);
  // With 50 more pushes than places, frames 0 to 49 are gone and the newest is the capacity plus
  // 49.
  EXPECT_EQ(buffer.At(0).Frame, 50);
  EXPECT_EQ(buffer.Newest()->Frame, static_cast<int64_t>(ReplayBuffer::C_CAPACITY + 49));
  buffer.Clear();
  EXPECT_TRUE(buffer.Empty());
  EXPECT_FALSE(buffer.Wrapped());
  // Time 0 lies before the last time pushed above, so this is taken only because Clear forgets
  // that time as well.
  EXPECT_TRUE(buffer.Push(At(0, 0.0))) << "after a clear any time is new";
}

TEST(ReplayBufferTest, StaysWithinAFewHundredKilobytes) {
  EXPECT_LE(ReplayBuffer::C_BYTES, 300u * 1024u) << sizeof(ReplaySnapshot) << " bytes a snapshot";
}

}  // namespace
}  // namespace tolvek
