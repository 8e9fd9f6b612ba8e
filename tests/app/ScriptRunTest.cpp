/*
 * Runs the game headless with a script file and judges each run by its exit code and printed
 * output alone. The fixture gives every test a fresh folder for its scripts and for the data
 * folder of each run. Equal scripts must end in equal state digests, the shipped script must
 * finish its map, and a script that cannot be read or parsed must stop the start.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include "tests/support/RunCommand.h"

namespace fs = std::filesystem;

namespace {

using tolvek::testsupport::Outcome;
using tolvek::testsupport::RunGame;

// Gives the 16 hex digits of the first digest in the output, or an empty string when there is
// none. Two runs without a digest would therefore compare equal.
std::string Digest(const std::string& output) {
  std::smatch m;
  static const std::regex re("state digest ([0-9a-f]{16})");
  return std::regex_search(output, m, re) ? m[1].str() : std::string();
}

class ScriptRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs side by side out of each other's folders.
    dir = fs::temp_directory_path() / ("tolvek-script-" + std::to_string(::getpid()) + "-" +
                                       std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Script(const std::string& name, const std::string& text) {
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // game opens it.
    std::ofstream((dir / name).string()) << text;
    return (dir / name).string();
  }
  // Each run in a test passes its own `data` name, so none starts from a save another run left.
  std::string Args(const std::string& script, const std::string& data, int frames = 420) {
    return "--headless --frames " + std::to_string(frames) + " --content-dir " + std::string(TOLVEK_SOURCE_DIR) +
           "/content --data-dir " + (dir / data).string() + " --script " + script;
  }
  fs::path dir;
};

TEST_F(ScriptRunTest, TheSameScriptRepeatsTheRunAndMovesThePlayer) {
  std::string walk = Script("walk.txt", "230 down 540 500\n232 move 540 540\n290 move 700 500\n400 up\n");
  std::string idle = Script("idle.txt", "# nothing\n");
  Outcome a = RunGame(Args(walk, "a"));
  Outcome b = RunGame(Args(walk, "b"));
  Outcome still = RunGame(Args(idle, "c"));
  ASSERT_EQ(a.exitCode, 0) << a.output;
  ASSERT_EQ(b.exitCode, 0) << b.output;
  ASSERT_EQ(still.exitCode, 0) << still.output;
  // Without this check, two runs that both print no digest would pass as the same run.
  ASSERT_FALSE(Digest(a.output).empty()) << a.output;
  EXPECT_EQ(Digest(a.output), Digest(b.output)) << "same script, same run";
  EXPECT_NE(Digest(a.output), Digest(still.output)) << "the script's walk changes the state";
}

// The shipped script of the README plays the first map to its portal, and the run says so in its line for that map.
TEST_F(ScriptRunTest, TheShippedFirstMapScriptEndsItByThePortalAndPrintsTheMapsLine) {
  const std::string script = std::string(TOLVEK_SOURCE_DIR) + "/docs/play_1_1.txt";
  Outcome r = RunGame(Args(script, "a", 1900));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::smatch m;
  static const std::regex line(
      "(^|\n)sub-level 1-1 \\(map_1_1\\): entered, ended by portal after ([0-9.]+) s, gold ([0-9]+), kills ([0-9]+)\n");
  // Group 1 is only the line's start, so the seconds are m[2], the gold m[3] and the kills m[4]. A
  // failed match must end the test here, as std::stod throws on an empty group.
  ASSERT_TRUE(std::regex_search(r.output, m, line)) << r.output;
  EXPECT_GT(std::stod(m[2].str()), 5.0) << "walked there, not put there";
  EXPECT_GT(std::stoi(m[4].str()), 0) << "the walk strikes the guards it comes near";
  EXPECT_GT(std::stoi(m[3].str()), 0) << "their coins are in";
  EXPECT_EQ(r.output.find("ended by death"), std::string::npos) << r.output;
}

TEST_F(ScriptRunTest, ABadLineStopsTheGameBeforeItStartsNamingTheLine) {
  std::string bad = Script("bad.txt", "1 down 1 2\n2 move 3 4\n3 jump\n");
  Outcome r = RunGame(Args(bad, "a", 5));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("bad.txt:3: unknown command \"jump\""), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("load sequence done"), std::string::npos) << "nothing ran";
  Outcome missing = RunGame(Args((dir / "none.txt").string(), "b", 5));
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.output.find("none.txt: cannot be read"), std::string::npos) << missing.output;
}

}  // namespace
