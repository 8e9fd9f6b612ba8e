/*
 * Checks the bot-run report from its parts up to the whole command: the seed range and a run's
 * output are parsed in-process, then SolveCheck::Play runs a small shell script in place of the
 * game, and last the real binary plays a map. Play returns 0 when every run cleared, 1 when some
 * did not and 2 for a place it refuses. The table goes to one stream and the failures to another,
 * so the tests search them apart.
 */
#include "game/app/SolveCheck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/data/ConfigCtl.h"
#include "tests/support/RunCommand.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

TEST(SolveCheckTest, ReadsSeedsAsOneOrARange) {
  struct Case {
    const char* text;
    bool ok;
    uint64_t first, last;
  };
  // The pairs 0-999 and 1-1001 stand on either side of the limit: 1000 seeds are taken, 1001 are
  // not. A range may hold a single seed (7-7) but may not run backwards (5-4).
  for (const Case& c :
       {Case{"1", true, 1, 1}, Case{"1-20", true, 1, 20}, Case{"7-7", true, 7, 7}, Case{"0-999", true, 0, 999},
        Case{"5-4", false, 0, 0}, Case{"1-1001", false, 0, 0}, Case{"", false, 0, 0}, Case{"a", false, 0, 0},
        Case{"1-", false, 0, 0}, Case{"-3", false, 0, 0}, Case{"1-2-3", false, 0, 0}}) {
    uint64_t first = 0, last = 0;
    std::string error;
    EXPECT_EQ(SolveCheck::ParseSeeds(c.text, first, last, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(first, c.first) << c.text;
      EXPECT_EQ(last, c.last) << c.text;
    } else {
      // The refused text must come back in quotes, so the user sees which value was meant.
      EXPECT_NE(error.find(std::string("\"") + c.text + "\""), std::string::npos) << error;
    }
  }
}

TEST(SolveCheckTest, ReadsTheFirstSubLevelLineOfABotRun) {
  SolveCheck::Run run;
  run.exitCode = 0;
  // Two result lines, and the first one counts: the run stays lost after 12.6 s although a later
  // line says cleared. ReadOutput is given only the text, so the exit code is set by hand before
  // it.
  SolveCheck::ReadOutput(
      "[I] Main: load sequence done\n"
      "[I] autoplay: sub-level 1.3-3  12.6 s  kills 2  gold +40  deaths 1  lost  rss 29.8 MB\n"
      "[I] autoplay: sub-level 1.3-1  1.0 s  kills 0  gold +0  deaths 0  cleared  rss 29.8 MB\n",
      run);
  EXPECT_EQ(run.outcome, "lost");
  EXPECT_DOUBLE_EQ(run.seconds, 12.6);
  EXPECT_EQ(run.kills, 2);
  EXPECT_EQ(run.deaths, 1);
  EXPECT_FALSE(run.Cleared());
  SolveCheck::Run silent;
  // Exit code 0 alone does not make a run cleared; an outcome must have been read as well.
  silent.exitCode = 0;
  SolveCheck::ReadOutput("[I] headless run: 10 frames\n", silent);
  EXPECT_EQ(silent.outcome, "");
  EXPECT_FALSE(silent.Cleared()) << "a run that says nothing cleared nothing";
}

class SolveCheckRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tolvek-solve-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ifstream in(std::string(TOLVEK_SOURCE_DIR) + "/content/config/c_base.json");
    std::stringstream text;
    text << in.rdbuf();
    // ConfigCtl is one instance shared by the whole process, so the shipped table is loaded again
    // before each test. A fatal failure here keeps the test body from running.
    ASSERT_TRUE(ConfigCtl::Instance().LoadFromText(text.str(), "c_base.json").Ok());
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// A stand-in for the game that plays by a rule, so each way a run can go wrong is seen in the report: 1-2 is lost
// with seed 2, 1-3 crashes with seed 3 without a word, everything else is cleared.
TEST_F(SolveCheckRunTest, NamesEveryMapAndSeedThatWasNotCleared) {
  const fs::path game = dir / "fake-game";
  {
    // The inner block closes the file before Play executes it. Otherwise its text might not be
    // written out yet, and Linux refuses to execute a file that is open for writing.
    std::ofstream script(game);
    // The loop looks at one argument at a time and skips the options it does not know. With
    // --start 1-2 --seed 2 the joined text is 1-2-2, so the result line says lost; 1-3-3 exits
    // with 134 before it prints any result line.
    script << "#!/bin/sh\n"
              "while [ $# -gt 0 ]; do case \"$1\" in --start) place=$2;; --seed) seed=$2;; esac; shift; done\n"
              "if [ \"$place-$seed\" = 1-3-3 ]; then echo 'about to fall over'; exit 134; fi\n"
              "outcome=cleared; [ \"$place-$seed\" = 1-2-2 ] && outcome=lost\n"
              "echo \"[I] autoplay: sub-level 1.$place  4.5 s  kills 1  gold +10  deaths 0  $outcome  rss 1.0 MB\"\n";
  }
  // A newly written file has no execute permission.
  fs::permissions(game, fs::perms::owner_all);
  SolveCheck::Options o;
  o.executable = game.string();
  o.contentDir = std::string(TOLVEK_SOURCE_DIR) + "/content";
  o.firstSeed = 1;
  o.lastSeed = 3;
  // Three places with seeds 1 to 3 make 9 runs, of which the two special ones fail; the closing
  // count of 2 of 9 rests on this.
  o.places = {"1-1", "1-2", "1-3"};
  std::ostringstream out, err;
  EXPECT_EQ(SolveCheck::Play(o, out, err), 1) << out.str() << err.str();
  EXPECT_NE(out.str().find("1-1    map_1_1         3/3"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("1-2    map_1_2         2/3"), std::string::npos) << out.str();
  // The line break in the searched text pins the end of the row: seed 2 is the only one listed as
  // lost.
  EXPECT_NE(out.str().find("1-2    map_1_2         2/3       0      4.5     1.0  lost: 2\n"), std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find(" no result (exit 134): 3\n"), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("map 1-2 (map_1_2) not cleared with seed 2: lost"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("map 1-3 (map_1_3) not cleared with seed 3: the run printed no sub-level result, exit 134"),
            std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("about to fall over"), std::string::npos) << "a broken run shows its last lines";
  EXPECT_NE(err.str().find("2 of 9 bot runs did not clear"), std::string::npos) << err.str();

  // The same script clears 1-1 with every seed, so the result turns to 0. Fresh streams keep the
  // first report's text out of these checks.
  o.places = {"1-1"};
  std::ostringstream allOut, allErr;
  EXPECT_EQ(SolveCheck::Play(o, allOut, allErr), 0) << allErr.str();
  EXPECT_NE(allOut.str().find("every map cleared"), std::string::npos) << allOut.str();

  // A place with a pass, such as 2.1-1, is refused here although StartPlace can parse it.
  for (const char* bad : {"1-9", "2.1-1", "x"}) {
    o.places = {bad};
    std::ostringstream badOut, badErr;
    EXPECT_EQ(SolveCheck::Play(o, badOut, badErr), 2) << bad;
    EXPECT_NE(badErr.str().find(std::string("--maps ") + bad), std::string::npos) << badErr.str();
  }
}

// The real thing on an easy map: the bot clears the second map of level 1 with two seeds.
TEST(SolveCommandTest, TheBotClearsAnEasyMap) {
  testsupport::Outcome r = testsupport::RunGame("check-content " + std::string(TOLVEK_SOURCE_DIR) +
                                                "/content --solve --maps 1-2 --seeds 1-2");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("content OK"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("1-2    map_1_2         2/2"), std::string::npos) << r.output;
  // A backwards range ends the command with 2, the code for bad arguments, not with 1 for maps
  // left uncleared.
  testsupport::Outcome bad = testsupport::RunGame("check-content --solve --maps 1-2 --seeds 3-1");
  EXPECT_EQ(bad.exitCode, 2) << bad.output;
  EXPECT_NE(bad.output.find("--seeds: \"3-1\""), std::string::npos) << bad.output;
}

}  // namespace
}  // namespace tolvek
