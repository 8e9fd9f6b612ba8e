/*
 * Drives the game from command lines without a window and judges it by exit code, printed text and
 * the files it leaves behind. The fixture gives a test its own temporary folder, Args builds the
 * options around it, and the Outcome carries back the exit code and the output to search. Tests of
 * failure first damage a save, a copy of the content or the folder's permissions, so the shipped
 * content in the source tree is only read from.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include <unistd.h>
#include "tests/support/RunCommand.h"

namespace fs = std::filesystem;

namespace {

using tolvek::testsupport::Outcome;
using tolvek::testsupport::RunCommand;

Outcome RunTolvek(const std::string& args) { return tolvek::testsupport::RunGame(args); }

// Takes the first match of sixteen lowercase hex digits and gives an empty string when there is
// none. Two runs that printed no digest would therefore compare equal, so a caller must check for
// emptiness before comparing.
std::string Digest(const std::string& output) {
  std::smatch m;
  static const std::regex re("state digest ([0-9a-f]{16})");
  return std::regex_search(output, m, re) ? m[1].str() : std::string();
}

class HeadlessAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name and process id keep tests that run side by side out of each other's folder.
    dir = fs::temp_directory_path() /
          ("tolvek-app-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
           std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left. The folder is not made again
    // here: a test that puts files in it before the game runs must create it first.
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // The second argument picks the data folder, so one test can hold several independent saves:
  // Args("--frames 300", "b") ends in "--data-dir <dir>/b --frames 300".
  std::string Args(const std::string& extra, const std::string& sub = "a") {
    return "--headless --content-dir " + std::string(TOLVEK_SOURCE_DIR) + "/content --data-dir " +
           (dir / sub).string() + " " + extra;
  }
  fs::path dir;
};

}  // namespace

TEST_F(HeadlessAppTest, SixHundredFramesRunAndExitZeroInAFreshDataFolder) {
  Outcome r = RunTolvek(Args("--frames 600"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("headless run: 600 frames"), std::string::npos) << r.output;
  // The splash hands over to the main scene, whose load sequence enters the first sub-level of a new player.
  for (const char* line :
       {"Main: load step 1/6", "Main: load step 6/6", "Main: entering map_1_1 style 1", "Main: load sequence done"}) {
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
  }
  EXPECT_TRUE(fs::exists(dir / "a" / "tolvek.log"));
}

TEST_F(HeadlessAppTest, SameSeedRepeatsTheRun) {
  // Each run gets its own data folder, otherwise the second would start from the first one's save
  // and could differ for that reason alone.
  Outcome a = RunTolvek(Args("--frames 300 --seed 7", "a"));
  Outcome b = RunTolvek(Args("--frames 300 --seed 7", "b"));
  ASSERT_EQ(a.exitCode, 0) << a.output;
  ASSERT_EQ(b.exitCode, 0) << b.output;
  // Guards the comparison below, which two empty strings would pass.
  ASSERT_FALSE(Digest(a.output).empty()) << a.output;
  EXPECT_EQ(Digest(a.output), Digest(b.output));
  Outcome c = RunTolvek(Args("--frames 300 --seed 8", "c"));
  ASSERT_EQ(c.exitCode, 0) << c.output;
  EXPECT_NE(Digest(a.output), Digest(c.output)) << "the seed must reach the random generator";
}

TEST_F(HeadlessAppTest, BadCommandLinesAreRefused) {
  for (const char* args : {"--headless", "--window 12", "--frames -3", "--dt 0"}) {
    SCOPED_TRACE(args);
    // The data folder is still given, so that a command line accepted by mistake writes inside the
    // test's own folder.
    Outcome r = RunTolvek(std::string(args) + " --data-dir " + (dir / "x").string());
    EXPECT_NE(r.exitCode, 0) << r.output;
  }
}

TEST_F(HeadlessAppTest, FirstRunCreatesTheSaveDatabaseWithItsFiveTables) {
  Outcome r = RunTolvek(Args("--frames 600"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  sqlite3* db = nullptr;
  // Opened read-only and without the create flag, a missing file is an error here instead of a
  // new, empty database.
  ASSERT_EQ(sqlite3_open_v2((dir / "a" / "tolvek.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::vector<std::string> tables;
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(
      sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st, nullptr),
      SQLITE_OK);
  while (sqlite3_step(st) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  // The statement must go before the connection: sqlite3_close refuses with SQLITE_BUSY while one
  // is still open.
  sqlite3_finalize(st);
  sqlite3_close(db);
  // Looks up each name on its own, so further tables do not fail the test.
  for (const char* t : {"FightAttrData", "FightSkillData", "Innate", "LevelProgress", "Player"}) {
    EXPECT_NE(std::find(tables.begin(), tables.end(), t), tables.end()) << t;
  }
}

TEST_F(HeadlessAppTest, ADataFileThatIsNotADatabaseStopsTheGameAndIsKept) {
  // An output stream does not create missing folders, and the game has not run yet to make this
  // one.
  fs::create_directories(dir / "a");
  const std::string garbage = "this is not a database, and it must survive";
  { std::ofstream(dir / "a" / "tolvek.db", std::ios::binary) << garbage; }
  Outcome r = RunTolvek(Args("--frames 60"));
  EXPECT_NE(r.exitCode, 0) << r.output;
  // Compares the bytes after the run, which catches a file that was replaced, emptied or added to.
  std::ifstream in(dir / "a" / "tolvek.db", std::ios::binary);
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, garbage);
}

TEST_F(HeadlessAppTest, ABrokenConfigurationStopsTheGameWithItsPlace) {
  // A copy of the content whose configuration lacks a key every level row needs.
  fs::path content = dir / "content";
  // The recursive copy makes the target folder itself but not its parents.
  fs::create_directories(dir);
  fs::copy(fs::path(TOLVEK_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
  std::string text;
  {
    std::ifstream in(content / "config" / "c_base.json");
    text.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  auto at = text.find("\"guanqia\"");
  ASSERT_NE(at, std::string::npos);
  // Nine is the length of the key with both quotes: seven letters and two quotation marks. Only
  // the first occurrence is renamed.
  text.replace(at, 9, "\"guanqia_gone\"");
  std::ofstream(content / "config" / "c_base.json") << text;
  Outcome r =
      RunTolvek("--headless --frames 300 --content-dir " + content.string() + " --data-dir " + (dir / "a").string());
  EXPECT_NE(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("guanqia"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("load sequence done"), std::string::npos) << r.output;
}

namespace {

// A copy of the shipped content to break.
fs::path CopyContent(const fs::path& dir) {
  fs::path content = dir / "content";
  fs::create_directories(dir);
  fs::copy(fs::path(TOLVEK_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
  return content;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, not as an error.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// A broken build must not pass for a good run: whatever keeps its scenes from loading fails the run with the reason.
TEST_F(HeadlessAppTest, ScenesThatDoNotLoadFailTheRunWithTheReason) {
  // The lambdas below capture nothing, so they convert to this plain function pointer; each
  // receives the content copy it is to damage.
  struct Case {
    const char* name;
    void (*breakIt)(const fs::path& content);
    const char* reason;
  };
  // In the last case 1e999 is well-formed as text but far beyond the largest double, about
  // 1.8e308, and the loader is expected to refuse it.
  const Case cases[] = {
      {"an empty content folder", [](const fs::path& c) { fs::remove_all(c), fs::create_directories(c); },
       "no scene with key \"Splash\""},
      {"the first map missing",
       [](const fs::path& c) {
         // Renames the key in the manifest and leaves the map's own file in place, so only the
         // lookup by key can fail. If the key were not found, replace would throw on the npos
         // position and the test would fail instead of running unbroken content.
         fs::path manifest = c / "scenes" / "maps" / "manifest.json";
         std::string text = ReadText(manifest);
         text.replace(text.find("\"map_1_1\""), 9, "\"map_1_0\"");
         std::ofstream(manifest, std::ios::binary) << text;
       },
       "no scene with key \"map_1_1\""},
      {"the first map not JSON",
       [](const fs::path& c) { std::ofstream(c / "scenes" / "maps" / "map_1_1.json") << "{\"objects\": [1e999]}"; },
       "map_1_1.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path content = CopyContent(dir / "broken");
    c.breakIt(content);
    Outcome r = RunTolvek("--headless --frames 600 --content-dir " + content.string() + " --data-dir " +
                          (dir / "data").string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("the run had problems: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.reason), std::string::npos) << r.output;
    // The next case copies to the same place, and fs::copy without an overwrite option throws on
    // files that already exist. This also drops the save of the case just run.
    fs::remove_all(dir);
  }
}

// Folder permissions do not bind root, so as root the game is run as the unprivileged user "nobody" to meet a
// folder it cannot write.
const char* const C_UNPRIVILEGED = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

Outcome RunUnprivileged(const std::string& args) {
  // The prefix has to stand before the binary, so the whole command is built here. For a user
  // other than root it is empty and the game runs directly.
  return RunCommand((::geteuid() == 0 ? C_UNPRIVILEGED : "") + std::string(TOLVEK_BINARY) + " " + args);
}

// Whether that user can reach the game and its content at all (a checkout under a private home folder hides them).
bool UnprivilegedCanRun() {
  // Without root the first half decides and no command is run. As root, the probe exits with 0
  // only if the binary is executable and the scene manifest readable for the unprivileged user.
  return ::geteuid() != 0 || RunCommand(std::string(C_UNPRIVILEGED) + "test -x " + TOLVEK_BINARY + " -a -r " +
                                        TOLVEK_SOURCE_DIR + "/content/scenes/manifest.json")
                                     .exitCode == 0;
}

TEST_F(HeadlessAppTest, AReadOnlyDataFolderFailsTheRunAndKeepsWhatWasSaved) {
  if (!UnprivilegedCanRun()) {
    GTEST_SKIP() << "running as root, and user nobody cannot reach the build to meet a folder it cannot write";
  }
  // This run, made with write access, leaves the save that the second run must not harm.
  Outcome first = RunTolvek(Args("--frames 600"));
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const fs::path data = dir / "a";
  const std::string saved = ReadText(data / "tolvek.db");
  ASSERT_FALSE(saved.empty());
  // The folder loses its write bits as well as the file, because SQLite creates its journal beside
  // the database and a writable folder would also allow the file to be replaced.
  fs::permissions(data, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  fs::permissions(data / "tolvek.db", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);

  // Long enough for several periodic saves: each is tried, each fails.
  Outcome r = RunUnprivileged(Args("--frames 1200"));
  // Write access comes back before the checks: a failed ASSERT leaves the test at once, and
  // TearDown cannot delete entries from a folder it may not write.
  fs::permissions(data, fs::perms::owner_write, fs::perm_options::add);
  fs::permissions(data / "tolvek.db", fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  // The first group is the number of failed saves, the second the folder. The dot does not match a
  // line break, so the folder ends with its line.
  const std::regex failed("the run had problems: ([0-9]+) save\\(s\\) failed; progress was not saved in (.*)\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.output, m, failed)) << r.output;
  EXPECT_GE(std::stoi(m[1].str()), 2) << "the game keeps trying";
  EXPECT_EQ(m[2].str(), data.string());
  EXPECT_EQ(ReadText(data / "tolvek.db"), saved);
}
