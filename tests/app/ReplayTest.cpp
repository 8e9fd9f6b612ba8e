#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ads/AdShowResult.h"
#include "engine/core/Engine.h"
#include "engine/platform/KeyboardStick.h"
#include "engine/ui/EventSystem.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/app/GameApp.h"
#include "game/core/EventManager.h"
#include "game/core/SceneMaster.h"
#include "game/level/Context.h"
#include "game/screens/AdManager.h"
#include "game/screens/AdResult.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunCommand.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

using tolvek::testsupport::Digests;
using tolvek::testsupport::Outcome;
using tolvek::testsupport::RunGame;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tolvek-replay-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Base(const std::string& data, int frames) const {
    return "--headless --frames " + std::to_string(frames) + " --content-dir " + std::string(TOLVEK_SOURCE_DIR) +
           "/content --data-dir " + (dir / data).string();
  }
  fs::path dir;
};

// A played run (fingers, two of them at once, a lift away from the last move, keys, the window's focus) recorded, then
// replayed from the recording alone: the seed and frame time travel with it, and every digest on the way agrees.
TEST_F(ReplayTest, AReplayRepeatsTheRecordedRunDigestForDigest) {
  const fs::path walk = dir / "walk.txt";
  std::ofstream(walk) << "230 down 540 500\n232 move 540 540\n260 down 900 300 1\n261 up 1\n"
                         "290 move 700 500.25\n400 up 660 470\n420 key right down\n480 key sprint down\n"
                         "520 key sprint up\n560 key right up\n600 key up down\n640 key up up\n650 app focus-lost\n"
                         "651 app focus-gained\n";
  const fs::path rec = dir / "rec.txt";
  Outcome played = RunGame(Base("a", 720) + " --seed 7 --dt 0.02 --script " + walk.string() + " --record " +
                           rec.string() + " --hash-every 0.5");
  ASSERT_EQ(played.exitCode, 0) << played.output;
  std::vector<std::string> want = Digests(played.output);
  ASSERT_EQ(want.size(), 720u / 25u + 1u) << played.output;

  const std::string recording = ReadAll(rec);
  EXPECT_NE(recording.find("\nseed 7\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\ndt 0.0199999996\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\n261 up 900 300 1\n"), std::string::npos) << "the lift of the second finger";
  EXPECT_NE(recording.find("\n650 app focus-lost\n651 app focus-gained\n"), std::string::npos) << recording;

  Outcome replayed = RunGame(Base("b", 720) + " --script " + rec.string() + " --hash-every 0.5");
  ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
  EXPECT_EQ(Digests(replayed.output), want);

  // The digests see a difference: the same input with another seed parts from the recording.
  Outcome reseeded = RunGame(Base("c", 720) + " --seed 8 --script " + rec.string() + " --hash-every 0.5");
  ASSERT_EQ(reseeded.exitCode, 0) << reseeded.output;
  EXPECT_NE(reseeded.output.find("recorded with seed 7, playing with --seed 8"), std::string::npos) << reseeded.output;
  EXPECT_NE(Digests(reseeded.output), want);
}

// The bot's run from a new game at 3-2, replayed from the recording alone in a folder whose save is elsewhere: the
// recording names its start, so the replay begins there too and agrees digest for digest.
TEST_F(ReplayTest, ARecordingOfARunFromAStartPlaceReplaysFromThere) {
  const fs::path rec = dir / "rec.txt";
  Outcome played =
      RunGame(Base("a", 600) + " --autoplay --start 3-2 --seed 5 --record " + rec.string() + " --hash-every 0.5");
  ASSERT_EQ(played.exitCode, 0) << played.output;
  ASSERT_NE(played.output.find("Main: entering map_3_2 style 3"), std::string::npos) << played.output;
  std::vector<std::string> want = Digests(played.output);
  ASSERT_EQ(want.size(), 600u / 30u + 1u) << played.output;
  const std::string recording = ReadAll(rec);
  EXPECT_NE(recording.find("\nstart 3-2\n"), std::string::npos) << recording;
  ASSERT_NE(recording.find(" down "), std::string::npos) << "the bot's finger is in the recording\n" << recording;

  Outcome elsewhere = RunGame(Base("b", 5) + " --start 2-1");
  ASSERT_EQ(elsewhere.exitCode, 0) << elsewhere.output;
  Outcome replayed = RunGame(Base("b", 600) + " --script " + rec.string() + " --hash-every 0.5");
  ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("--script: a new game at 3-2"), std::string::npos) << replayed.output;
  EXPECT_EQ(replayed.output.find("map_2_1"), std::string::npos) << "the old save's map never loads\n"
                                                                << replayed.output;
  EXPECT_EQ(Digests(replayed.output), want);
}

// A --start beside a recording that names its own start either agrees with it or stops the run before anything is
// made: neither choice would replay what was asked for.
TEST_F(ReplayTest, AStartThatContradictsTheRecordingExitsTwoAndMakesNothing) {
  const fs::path rec = dir / "rec.txt";
  std::ofstream(rec) << "version 0.1.0\nseed 5\ndt 0.0166666675\nstart 3-2\n200 down 540 500\n";
  const fs::path bad = dir / "bad.txt";
  std::ofstream(bad) << "start 3-9\n200 down 540 500\n";
  struct Case {
    std::string args;
    int exitCode;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"--script " + rec.string() + " --start 3-3", 2,
       "--start 3-3 contradicts --script " + rec.string() + ", which was recorded from a new game at 3-2"},
      {"--script " + rec.string() + " --start 2.3-2", 2, "--start 2.3-2 contradicts --script"},
      {"--script " + bad.string(), 2, "--script " + bad.string() + ": start 3-9: level 3 has no sub-level 9"},
      {"--script " + rec.string() + " --start 3-2", 0, "--start: a new game at 3-2"},
  };
  for (const Case& c : cases) {
    const fs::path data = dir / "data";
    const fs::path out = dir / "out.txt";
    fs::remove_all(data);
    fs::remove(out);
    Outcome r = RunGame(Base("data", 5) + " " + c.args + " --record " + out.string());
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    if (c.exitCode != 0) {
      EXPECT_FALSE(fs::exists(data)) << c.args << ": the data folder was made";
      EXPECT_FALSE(fs::exists(out)) << c.args << ": the recording was begun";
    } else {
      EXPECT_NE(ReadAll(out).find("\nstart 3-2\n"), std::string::npos) << "a recording of the replay starts there too";
    }
  }
}

TEST_F(ReplayTest, ARecordingThatCannotBeWrittenStopsTheGameBeforeItStarts) {
  Outcome r = RunGame(Base("a", 5) + " --record " + (dir / "no" / "such" / "rec.txt").string());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("--record: " + (dir / "no" / "such" / "rec.txt").string() + ": cannot be written"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("load sequence done"), std::string::npos) << "nothing ran";
}

// In this process: the adverts and the keyboard, which the game reaches through its own services.
class ReplayInProcessTest : public ReplayTest {
 protected:
  testsupport::LogCapture log;
  std::vector<std::string> events;
  int token = 0;

  void SetUp() override {
    ReplayTest::SetUp();
    EventManager::Clear();
    for (GameEvent e : {GameEvent::AdSomeoneCompleted, GameEvent::AdSomeoneSkipped}) {
      EventManager::AddListener(e, &token, [this, e](const EventParams& p) {
        events.push_back(std::to_string(static_cast<int>(e)) + " " + p.Value<AdResult>().plancement.Name);
      });
    }
  }
  void TearDown() override {
    EventManager::Clear();
    Forget();
    ReplayTest::TearDown();
  }
  // What a game in this process leaves in the game's singletons, as the other whole-game tests clear it.
  static void Forget() {
    Context::Instance().Clear();
    SceneMaster::Instance().Forget();
    GamePlayerSkillManager::Instance().Reset();  // its skills point into the configuration that game loaded
  }
  GameOptions Options(const std::string& data) const {
    GameOptions o;
    o.headless = true;
    o.frames = 1;
    o.dataDir = (dir / data).string();
    o.contentDir = std::string(TOLVEK_SOURCE_DIR) + "/content";
    return o;
  }
  // Two adverts shown the same way in every run, a back press that lifts before a frame takes it; the final digest.
  uint64_t Play(GameApp& game, std::vector<int>& backFrames) {
    for (int shown = 0; shown < 2; ++shown) {
      for (int i = 0; i < 300 && !AdManager::Instance().IsReady(AdManager::AD_REROLL_SKILL_ID); ++i)
        Step(game, backFrames);
      AdManager::Instance().ShowAd(AdManager::AD_REROLL_SKILL_ID);
      for (int i = 0; i < 150; ++i) Step(game, backFrames);
    }
    return game.StateDigest();
  }
  void Step(GameApp& game, std::vector<int>& backFrames) {
    game.Engine().Frame();
    auto* stick = game.Engine().GetSystem<engine::KeyboardStick>();
    if (stick->BackPressed()) backFrames.push_back(static_cast<int>(game.Engine().GetTime().frameCount));
  }
};

TEST_F(ReplayInProcessTest, AdvertOutcomesAndAQuickBackPressReplayFromTheRecording) {
  const fs::path rec = dir / "rec.txt";
  std::vector<int> backWant;
  uint64_t digestWant = 0;
  std::vector<std::string> eventsWant;
  {
    GameOptions o = Options("a");
    o.record = rec.string();
    o.adOutcomes = {engine::AdShowResult::Skipped, engine::AdShowResult::Finished};
    GameApp game(o);
    ASSERT_TRUE(game.Init());
    for (int i = 0; i < 40; ++i) game.Engine().Frame();
    // The window hands key changes over between frames: pressed and released before the frame takes them.
    auto* stick = game.Engine().GetSystem<engine::KeyboardStick>();
    stick->SetKey(engine::KeyboardStick::Key::Back, true);
    stick->SetKey(engine::KeyboardStick::Key::Back, false);
    digestWant = Play(game, backWant);
    eventsWant = events;
  }
  Forget();
  ASSERT_EQ(eventsWant.size(), 2u) << log.All();
  ASSERT_EQ(backWant.size(), 1u);
  const std::string recording = ReadAll(rec);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(recording, m, std::regex("\n([0-9]+) ad skipped\n(?:.*\n)*?([0-9]+) ad finished\n")))
      << recording;
  const std::string back = std::to_string(backWant[0]);
  EXPECT_NE(recording.find("\n" + back + " key back down\n" + back + " key back up\n"), std::string::npos) << recording;

  events.clear();
  std::vector<int> backGot;
  GameOptions o = Options("b");
  o.script = rec.string();
  GameApp game(o);
  ASSERT_TRUE(game.Init());
  for (int i = 0; i < 40; ++i) game.Engine().Frame();
  EXPECT_EQ(Play(game, backGot), digestWant);
  EXPECT_EQ(events, eventsWant) << "the same outcomes, from the recording alone";
  EXPECT_EQ(backGot, backWant);
}

}  // namespace
}  // namespace tolvek
