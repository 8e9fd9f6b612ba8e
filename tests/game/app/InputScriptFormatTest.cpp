/*
 * Checks the text form of input scripts in both directions. Commands of every kind are formatted,
 * joined into one text, parsed and compared field by field; then the settings lines before the
 * input are read, and malformed lines must be refused with the file name, the line number and a
 * reason. Parsing returns an empty result on failure and puts the reason in the error string.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/app/InputScript.h"

namespace tolvek {
namespace {

using Kind = InputScript::Kind;
using Key = engine::KeyboardStick::Key;

// Fields other than kind and frame keep their defaults, so each caller sets only what its kind
// uses.
InputScript::Command Make(Kind what, int64_t frame) {
  InputScript::Command c;
  c.What = what;
  c.Frame = frame;
  return c;
}

// What a recording writes must parse back to the very same command, floats bit for bit.
TEST(InputScriptFormatTest, EveryCommandReadsBackAsWritten) {
  std::vector<InputScript::Command> all;
  auto down = Make(Kind::Down, 1);
  // A third has no exact decimal form, so the text needs enough digits to lead back to the same
  // float.
  down.Position = {540.f, 1.f / 3.f};
  all.push_back(down);
  auto move = Make(Kind::Move, 2);
  move.Position = {0.1f, 1919.99994f};
  move.PointerId = 3;
  all.push_back(move);
  // An up may carry a position or leave it out; this one and the next up cover both, and
  // HasPosition must tell them apart after parsing.
  auto upAt = Make(Kind::Up, 2);
  upAt.Position = {123.456789f, -0.f};
  upAt.HasPosition = true;
  upAt.PointerId = 3;
  all.push_back(upAt);
  all.push_back(Make(Kind::Up, 5));
  auto tap = Make(Kind::Tap, 6);
  tap.Target = "Root/UIGameplay/TopBar";
  all.push_back(tap);
  for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right, Key::Sprint, Key::Back}) {
    for (bool pressed : {true, false}) {
      auto key = Make(Kind::Key, 7);
      key.KeyName = k;
      key.KeyDown = pressed;
      all.push_back(key);
    }
  }
  for (engine::AdShowResult r :
       {engine::AdShowResult::Finished, engine::AdShowResult::Skipped, engine::AdShowResult::Failed}) {
    auto ad = Make(Kind::Ad, 8);
    ad.Outcome = r;
    all.push_back(ad);
  }
  for (engine::AppEvent e :
       {engine::AppEvent::FocusLost, engine::AppEvent::Minimised, engine::AppEvent::WillEnterBackground,
        engine::AppEvent::FocusGained, engine::AppEvent::Restored, engine::AppEvent::EnteredForeground,
        engine::AppEvent::QuitRequested}) {
    auto app = Make(Kind::App, 9);
    app.Event = e;
    all.push_back(app);
  }
  auto seconds = Make(Kind::Up, 0);
  seconds.AtSeconds = true;
  // The sum is 0.30000000000000004 as a double, so writing 0.3 would read back as a different
  // value.
  seconds.Seconds = 0.1 + 0.2;  // not a short decimal
  all.push_back(seconds);

  std::string text;
  // One command per line, 28 in all: 5 pointer and tap commands, 12 keys, 3 ad results, 7 app
  // events and the one timed in seconds.
  for (const auto& c : all) text += InputScript::Format(c) + "\n";
  std::string error;
  auto back = InputScript::Parse(text, "rec.txt", error);
  ASSERT_TRUE(back) << error << "\n" << text;
  // Stops the test on a mismatch, since the loop below pairs the two lists by index.
  ASSERT_EQ(back->Commands().size(), all.size()) << text;
  for (size_t i = 0; i < all.size(); ++i) {
    const auto& a = all[i];
    const auto& b = back->Commands()[i];
    SCOPED_TRACE(InputScript::Format(a));
    EXPECT_EQ(b.What, a.What);
    EXPECT_EQ(b.AtSeconds, a.AtSeconds);
    EXPECT_EQ(b.Frame, a.Frame);
    EXPECT_EQ(b.Seconds, a.Seconds);
    EXPECT_EQ(b.PointerId, a.PointerId);
    EXPECT_EQ(b.HasPosition, a.HasPosition);
    // A position is compared only where the command carries one; the key, app and ad fields below
    // are likewise tied to their kind.
    if (a.What == Kind::Down || a.What == Kind::Move || a.HasPosition) {
      EXPECT_EQ(b.Position.x, a.Position.x);
      EXPECT_EQ(b.Position.y, a.Position.y);
    }
    EXPECT_EQ(b.Target, a.Target);
    if (a.What == Kind::Key) {
      EXPECT_EQ(b.KeyName, a.KeyName);
      EXPECT_EQ(b.KeyDown, a.KeyDown);
    }
    if (a.What == Kind::App) {
      EXPECT_EQ(b.Event, a.Event);
    }
    if (a.What == Kind::Ad) {
      EXPECT_EQ(b.Outcome, a.Outcome);
    }
  }
}

TEST(InputScriptFormatTest, ARecordingsSettingsComeBeforeItsInput) {
  std::string error;
  // The seed is the largest unsigned 64-bit value, 2^64 - 1, so reading it through a signed or
  // floating type would fail. The start 2.3-2 reads as pass 2, level 3, sub-level 2.
  auto ok = InputScript::Parse(
      "# header\nversion 0.1.0\nseed 18446744073709551615\ndt 0.0166666675\nstart 2.3-2\n1 up\n", "rec.txt", error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(ok->Version(), "0.1.0");
  EXPECT_EQ(ok->Start(), (StartPlace{2, 3, 2}));
  EXPECT_EQ(ok->Seed(), 18446744073709551615ull);
  EXPECT_EQ(ok->FrameDt(), 1.f / 60.f) << "the printed frame time is the float itself";
  auto plain = InputScript::Parse("1 up\n", "walk.txt", error);
  ASSERT_TRUE(plain) << error;
  // Settings left out come back empty, not as a default value.
  EXPECT_FALSE(plain->Seed());
  EXPECT_FALSE(plain->FrameDt());
  EXPECT_FALSE(plain->Start()) << "a script without a start goes on from the saved place";

  struct Bad {
    const char* text;
    const char* message;
  };
  const std::vector<Bad> bad = {
      {"1 up\nseed 3\n", "rec.txt:2: \"seed\" belongs before the first timed line"},
      {"seed -3\n", "rec.txt:1: seed: \"-3\" is not a whole number"},
      {"seed 3x\n", "rec.txt:1: seed: \"3x\" is not a whole number"},
      {"seed 99999999999999999999999\n", "rec.txt:1: seed: "},
      {"seed\n", "rec.txt:1: seed needs one value"},
      {"dt 0\n", "rec.txt:1: dt: \"0\" is not a frame time"},
      {"dt soon\n", "rec.txt:1: dt: \"soon\" is not a frame time"},
      {"version 1 2\n", "rec.txt:1: version needs one value"},
      {"1 up\nstart 3-2\n", "rec.txt:2: \"start\" belongs before the first timed line"},
      {"start 3\n", "rec.txt:1: start: \"3\" is not LEVEL-SUB or PASS.LEVEL-SUB"},
      {"start 3-2 1\n", "rec.txt:1: start needs one value"},
      {"1 up ten 20\n", "rec.txt:1: up: X and Y must be numbers"},
      {"1 up 10 20 1 2\n", "rec.txt:1: up takes an optional X Y"},
  };
  for (const Bad& b : bad) {
    // Cleared so that a message left by the previous row can't satisfy this one.
    error.clear();
    EXPECT_FALSE(InputScript::Parse(b.text, "rec.txt", error)) << b.text;
    EXPECT_EQ(error.rfind(b.message, 0), 0u) << "got: " << error;
  }
}

}  // namespace
}  // namespace tolvek
