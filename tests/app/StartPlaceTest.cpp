/*
 * Follows a start place from its text to the running game. StartPlace::Parse judges the form
 * alone, CheckAgainst then asks the level table whether the place exists, and the later tests pass
 * --start to the real binary and read the outcome from its output, its exit code and the saved
 * Player row. Runs within one test share a data folder, so their order matters: a later run goes
 * on from what an earlier one saved.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "game/app/StartPlace.h"
#include "game/data/ConfigCtl.h"
#include "tests/support/RunCommand.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

using testsupport::Outcome;
using testsupport::RunGame;

TEST(StartPlaceTest, ParsesLevelSubAndAnOptionalPass) {
  struct Case {
    const char* text;
    int32_t pass, level, sub;
  };
  // A text without a pass means pass 1. Parse does not consult the level table: 12-10 is accepted
  // here although the shipped levels end at 4.
  for (const Case& c :
       {Case{"3-2", 1, 3, 2}, Case{"2.1-1", 2, 1, 1}, Case{"1.4-5", 1, 4, 5}, Case{"12-10", 1, 12, 10}}) {
    std::string error;
    std::optional<StartPlace> place = StartPlace::Parse(c.text, error);
    ASSERT_TRUE(place) << c.text << ": " << error;
    EXPECT_EQ(std::tie(place->Pass, place->Level, place->SubLevel), std::tie(c.pass, c.level, c.sub)) << c.text;
    EXPECT_EQ(StartPlace::Parse(place->Text(), error)->Level, c.level) << "Text() reads back: " << place->Text();
  }
  std::string unused;
  EXPECT_EQ(StartPlace::Parse("3-2", unused)->Text(), "3-2") << "the first pass goes unsaid";
  // Signs, spaces, zeros, missing or extra parts and a level as large as 99999 are all refused,
  // and the error must quote the text exactly as given.
  for (const char* bad : {"", "3", "3-", "-2", "0-1", "3-0", "0.1-1", "a-b", "3-2-1", "1.2.3-4", " 3-2", "3-2 ", "+3-2",
                          "3--2", "99999-1", "1.-2", ".1-2"}) {
    std::string error;
    EXPECT_FALSE(StartPlace::Parse(bad, error)) << "\"" << bad << "\"";
    EXPECT_NE(error.find("\"" + std::string(bad) + "\""), std::string::npos) << error;
  }
}

TEST(StartPlaceTest, OnlyPlacesTheLevelTableHoldsPass) {
  std::ifstream in(std::string(TOLVEK_SOURCE_DIR) + "/content/config/c_base.json");
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_TRUE(ConfigCtl::Instance().LoadFromText(text.str(), "c_base.json").Ok());
  struct Case {
    StartPlace place;
    const char* problem;  // "" for a place the shipped table holds
  };
  // The numbers are pass, level and sub-level in that order, so {7, 2, 4} is 2-4 on the seventh
  // pass. The table bounds the level and the sub-level; a seventh pass is no problem to it.
  for (const Case& c : {Case{{1, 1, 1}, ""}, Case{{1, 3, 4}, ""}, Case{{1, 4, 5}, ""}, Case{{7, 2, 4}, ""},
                        Case{{1, 3, 5}, "level 3 has no sub-level 5 (it has 1 to 4)"},
                        Case{{1, 5, 1}, "there is no level 5 (the levels are 1 to 4)"}}) {
    EXPECT_EQ(c.place.CheckAgainst(ConfigCtl::Instance()), c.problem) << c.place.Text();
  }
}

class StartOptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tolvek-start-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder is removed but not created, unlike in fixtures that write files first. The test
    // of refused places relies on this to show that the game made no folder.
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Args(const std::string& extra) const {
    return "--headless --content-dir " + std::string(TOLVEK_SOURCE_DIR) + "/content --data-dir " + dir.string() + " " +
           extra;
  }
  // The saved player's (gold, level, sub-level, pass).
  std::vector<int64_t> SavedPlayer() const {
    // Stays empty when the database, the query or the row is missing, so a comparison with four
    // expected values then fails.
    std::vector<int64_t> row;
    sqlite3* db = nullptr;
    // Read-only, so that looking at a save never creates the database file.
    if (sqlite3_open_v2((dir / "tolvek.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "select Gold, LastLevelId, LastSubLevelId, PassCount from Player where Id = 1", -1,
                             &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < 4; ++i) row.push_back(sqlite3_column_int64(st, i));
      }
      // The statement must be finalized before the close, or sqlite3_close reports the database as
      // busy and leaves it open. Both calls accept a null pointer, which covers a failed prepare
      // or open.
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return row;
  }
  fs::path dir;
};

// A save that has got somewhere gives way to a new game at the named place, loaded the way any saved place is.
TEST_F(StartOptionTest, StartsANewGameAtTheNamedSubLevel) {
  // The first run only makes a save, which is then altered to look like a game in progress.
  Outcome first = RunGame(Args("--frames 300"));
  ASSERT_EQ(first.exitCode, 0) << first.output;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "tolvek.db").c_str(), &db), SQLITE_OK);
    // Gold and position get values that a new game at 3-2 would not have, so anything carried over
    // shows up in the saved row below.
    ASSERT_EQ(sqlite3_exec(db, "update Player set Gold = 777, LastSubLevelId = 2", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  // 2.3-2 means pass 2, level 3, sub-level 2.
  Outcome started = RunGame(Args("--frames 300 --start 2.3-2"));
  ASSERT_EQ(started.exitCode, 0) << started.output;
  EXPECT_NE(started.output.find("Main: entering map_3_2 style 3"), std::string::npos) << started.output;
  EXPECT_EQ(started.output.find("map_1_"), std::string::npos) << "no other map loads first\n" << started.output;
  // The row counts the sub-level and the pass from zero but the level from one: sub-level 2 is
  // saved as 1 and pass 2 as 1.
  EXPECT_EQ(SavedPlayer(), (std::vector<int64_t>{0, 3, 1, 1})) << "a new game: no gold, level 3, second map, pass 2";

  // Without the option the next start goes on from the place the last run saved.
  Outcome again = RunGame(Args("--frames 300"));
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_NE(again.output.find("Main: entering map_3_2 style 3"), std::string::npos) << again.output;
}

// A folder upgraded from the old save format holds the old game-data file, whose position the load sequence takes
// over the save's. A new game at the named place holds all the same: a readable file is deleted, saying so as the
// new game is announced; an unreadable one is set aside as at any start. Neither comes back at the next start.
TEST_F(StartOptionTest, AnOldFormatSaveGivesWayToTheNamedPlace) {
  const fs::path oldSave = dir / "tolvek_gamedata";
  std::ifstream fixture(std::string(TOLVEK_SOURCE_DIR) + "/tests/fuzz/corpus/legacy_save/game_data_level_3_1.bin",
                        std::ios::binary);
  const std::string readable{std::istreambuf_iterator<char>(fixture), std::istreambuf_iterator<char>()};
  // A fixture that failed to open would read as no bytes, and the first case would no longer test
  // a readable save.
  ASSERT_FALSE(readable.empty());
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
    fs::path kept;  // where the file's bytes remain, or empty when it is gone
  };
  // The old save stands at 3-2 while the runs ask for 2-2, so the map that is entered tells which
  // of the two won. The readable file must be gone afterwards; the damaged one must remain under
  // its .bad name.
  const std::vector<Case> cases = {
      {"an old save at 3-2",
       readable,
       "--start: it replaces the old-format save at 3-2 (\"" + oldSave.string() + "\", deleted)",
       {}},
      {"a damaged old save", std::string(64, '\x7f'), "cannot be read", dir / "tolvek_gamedata.bad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case begins with nothing but the old file, so the save and the .bad file of the case
    // before cannot affect it.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(oldSave, std::ios::binary) << c.bytes;
    Outcome started = RunGame(Args("--frames 300 --start 2-2"));
    ASSERT_EQ(started.exitCode, 0) << started.output;
    EXPECT_NE(started.output.find("--start: a new game at 2-2"), std::string::npos) << started.output;
    EXPECT_NE(started.output.find(c.message), std::string::npos) << started.output;
    EXPECT_NE(started.output.find("Main: entering map_2_2 style 2"), std::string::npos) << started.output;
    // Had the old file's position won, a map of level 3 would be named in the output.
    EXPECT_EQ(started.output.find("map_3_"), std::string::npos) << started.output;
    // No gold, level 2, sub-level 2 saved as 1, and the first pass saved as 0.
    EXPECT_EQ(SavedPlayer(), (std::vector<int64_t>{0, 2, 1, 0}));
    EXPECT_FALSE(fs::exists(oldSave));
    if (!c.kept.empty()) {
      std::ifstream in(c.kept, std::ios::binary);
      // The bytes must be unchanged: the damaged file is moved aside, not rewritten.
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), c.bytes);
    }

    // Started without --start, so the place can come only from the data folder; it must be the new
    // game's and not the old file's.
    Outcome again = RunGame(Args("--frames 300"));
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("Main: entering map_2_2 style 2"), std::string::npos) << again.output;
  }
}

TEST_F(StartOptionTest, APlaceThatIsNotThereExitsTwoAndWritesNothing) {
  struct Case {
    const char* value;
    const char* message;
  };
  // The first two values are well formed but absent from the level table; the last two already
  // fail to parse. Both kinds exit with 2, and the message tells them apart.
  for (const Case& c :
       {Case{"3-5", "--start 3-5: level 3 has no sub-level 5"}, Case{"2.9-1", "--start 2.9-1: there is no level 9"},
        Case{"3", "--start: \"3\" is not LEVEL-SUB"}, Case{"0-1", "--start: \"0-1\" is not"}}) {
    Outcome r = RunGame(Args("--frames 10 --start " + std::string(c.value)));
    EXPECT_EQ(r.exitCode, 2) << c.value << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.value << "\n" << r.output;
    // Checked after every value, since a folder made by one refused start would remain for the
    // next.
    EXPECT_FALSE(fs::exists(dir)) << c.value << ": the data folder was made";
  }
}

}  // namespace
}  // namespace tolvek
