/*
 * Drives DataCtl, which holds the save in memory, against a real SQLite store and checks both its
 * members and the rows it writes. A case usually calls Init to create the tables and load them,
 * changes and saves something, then uses Restart to see what lasted in the same folder. DataCtl is
 * one shared instance, so the fixture clears the fight attribute source before and after each
 * case. Further cases cover the old game-data file, which LoadGameData takes over or sets aside.
 * The last group opens the database through DataCtl::OpenDatabase and starts with nothing
 * connected.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/data/ConfigCtl.h"
#include "game/data/DB.h"
#include "game/data/DataCtl.h"
#include "game/data/LegacyGameData.h"
#include "game/data/PlayerInnate.h"
#include "game/data/SqlDatabase.h"
#include "game/data/SqlError.h"
#include "game/data/SqlManager.h"
#include "game/data/SqlStatement.h"
#include "tests/game/data/DataTestSupport.h"
#include "tests/game/data/NrbfTestStream.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
using test::SaveStoreTest;

// Reads the tables with plain SQL, past DataCtl's own lists, so a case can tell a stored row from
// one that exists only in memory.
std::vector<std::vector<SqlValue>> Rows(const std::string& sql) {
  SqlStatement s(DB::Database().Handle(), "test query", sql);
  std::vector<std::vector<SqlValue>> rows;
  while (s.Step()) {
    std::vector<SqlValue> row;
    for (int c = 0; c < s.ColumnCount(); ++c) row.push_back(s.Column(c));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Integer columns read back as int64_t, and a SqlValue of another kind would not compare equal
// even with the same number.
std::vector<SqlValue> Ints(std::initializer_list<int64_t> values) {
  std::vector<SqlValue> out;
  for (int64_t v : values) out.emplace_back(v);
  return out;
}

// Id is the one field these cases set; a new innate made from it starts at level 1, as the stored
// rows show.
PlayerInnate InnateConfig(int32_t id) {
  PlayerInnate p;
  p.Id = id;
  return p;
}

// Plays the live fighter that FightAttrData::UpdateFrom copies from. The order here is HP, ATK,
// MaxHP, while the table has Atk before Hp: Attr{50, 9, 60} is stored as 9, 50, 60 after the key.
struct Attr {
  int64_t HP, ATK, MaxHP;
};

class DataCtlTest : public SaveStoreTest {
 protected:
  void SetUp() override {
    SaveStoreTest::SetUp();
    // The shipped level table: a legacy position is checked against it.
    std::ifstream file(std::string(TOLVEK_SOURCE_DIR) + "/content/config/c_base.json", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // A failed assertion in SetUp returns at once and the case body is skipped. The error object
    // is read only on that failing path.
    const ConfigLoadResult loaded = ConfigCtl::Instance().LoadFromText(text.str(), "c_base.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.Error->Message();
    Data().SetFightAttrSource(nullptr);
    Start();
  }
  void TearDown() override {
    // A source may capture a local of the case by reference, and that local is gone by now. Left
    // in place, the next save would call it.
    Data().SetFightAttrSource(nullptr);
    SaveStoreTest::TearDown();
  }

  static DataCtl& Data() { return DataCtl::Instance(); }
  // A new app start on the same data folder, up to the point where the load sequence has read the save.
  void Restart() {
    // Init reads the save back from the tables, so changes not yet saved are lost here.
    // LoadGameData is not part of this; cases with an old file call it themselves.
    Start();
    Data().Init();
  }
  fs::path GameDataPath() const { return _dir / DataCtl::C_GAME_DATA_FILE; }
  bool LoggedErrors() const {
    for (const std::string& line : _log.Lines) {
      // Searching backwards from position 0 can match only at the start, so this tests for a line
      // that begins with the error mark.
      if (line.rfind("E ", 0) == 0) return true;
    }
    return false;
  }
};

// An empty store must end up with one player row and one attribute row, while the other three
// tables stay empty. The members have to agree with the rows, and nothing may be logged as an
// error.
TEST_F(DataCtlTest, FirstStartCreatesFiveTablesAndTheNewGameRows) {
  Data().Init();

  std::set<std::string> tables;
  for (const auto& row : Rows("select name from sqlite_master where type = 'table'")) {
    tables.insert(std::get<std::string>(row[0]));
  }
  tables.erase("sqlite_sequence");  // SQLite's own, kept for the autoincrement keys
  EXPECT_EQ(tables, (std::set<std::string>{"Player", "Innate", "FightAttrData", "LevelProgress", "FightSkillData"}));

  const auto player = Rows("select * from \"Player\"");
  ASSERT_EQ(player.size(), 1u);
  // In column order: Id 1, Level 1, Gold 0, Name null, LastLevelId 1, then LastSubLevelId,
  // InnateLevel and PassCount at 0. A new column in Player needs a value here as well.
  std::vector<SqlValue> expected = Ints({1, 1, 0});
  expected.emplace_back(nullptr);
  for (SqlValue v : Ints({1, 0, 0, 0})) expected.push_back(v);
  EXPECT_EQ(player[0], expected);
  EXPECT_EQ(Rows("select * from \"FightAttrData\""), (std::vector<std::vector<SqlValue>>{Ints({1, 0, 0, 0})}));

  ASSERT_TRUE(Data().Player);
  EXPECT_EQ(Data().Player->Id, DataCtl::C_PLAYER_ID);
  EXPECT_EQ(Data().Player->LastLevelId, 1);
  EXPECT_FALSE(Data().Player->Name);
  ASSERT_TRUE(Data().FightAttrData);
  EXPECT_EQ(Data().FightAttrData->Id, 1);
  EXPECT_TRUE(Data().FightSkillDatas.empty());
  EXPECT_TRUE(Data().Innates.empty());
  EXPECT_TRUE(Data().LevelProgress.empty());
  EXPECT_FALSE(LoggedErrors()) << _log.All();
}

// SaveGameData writes the player and the fight attributes, whereas progress, innates and skills
// are stored by their own calls. The restart must bring all of it back.
TEST_F(DataCtlTest, SecondStartLoadsWhatTheFirstSavedAndAddsNothing) {
  Data().Init();
  Data().Player->Gold = 123456789012;
  Data().Player->LastLevelId = 2;
  Data().Player->LastSubLevelId = 3;
  Data().Player->InnateLevel = 4;
  // The source is a callback that fills the record when a save needs it, so setting it writes
  // nothing yet.
  Data().SetFightAttrSource([](FightAttrData& d) { d.UpdateFrom(Attr{80, 15, 100}); });
  Data().SaveGameData();
  Data().AddLevelProgress(LevelProgress(2, 3));
  Data().AddOrUpdateInnate(Innate::Create(InnateConfig(5)));
  const FightSkillData skills[] = {{0, GameSkillType::Backstab, 2}};
  Data().SaveFightSkills(skills);
  Data().Player->Gold = 1;  // changed after the last save: lost with the app

  // Both counts stay at 1, so Init inserts its new-game rows only when there are none to load.
  Restart();
  EXPECT_EQ(DB::Count<Player>(), 1);
  EXPECT_EQ(DB::Count<FightAttrData>(), 1);
  EXPECT_EQ(Data().Player->Id, 1);
  EXPECT_EQ(Data().Player->Gold, 123456789012);
  EXPECT_EQ(Data().Player->LastLevelId, 2);
  EXPECT_EQ(Data().Player->LastSubLevelId, 3);
  EXPECT_EQ(Data().Player->InnateLevel, 4);
  EXPECT_EQ(Data().FightAttrData->Hp, 80);
  EXPECT_EQ(Data().FightAttrData->Atk, 15);
  EXPECT_EQ(Data().FightAttrData->MaxHp, 100);
  ASSERT_EQ(Data().LevelProgress.size(), 1u);
  EXPECT_EQ(Data().LevelProgress[0].SubLevelId, 3);
  ASSERT_EQ(Data().FightSkillDatas.size(), 1u);
  EXPECT_EQ(Data().FightSkillDatas[0].Type, GameSkillType::Backstab);
  EXPECT_EQ(Data().FightSkillDatas[0].Level, 2);
  ASSERT_TRUE(Data().FindInnate(5));
  EXPECT_FALSE(LoggedErrors()) << _log.All();
}

// The old table is made before Init runs, so Init meets it and has to add InnateLevel and
// PassCount. The old row has null there, which reads as 0. Saving PassCount and restarting shows
// that the added column can also be written.
TEST_F(DataCtlTest, AnOlderPlayerTableGainsItsMissingColumnsWithTheRowKept) {
  DB::Database().Execute(
      "old schema",
      "create table \"Player\"(\"Id\" integer primary key autoincrement not null, \"Level\" integer, "
      "\"Gold\" bigint, \"Name\" varchar(140), \"LastLevelId\" integer, \"LastSubLevelId\" integer)");
  DB::Database().Execute("old row", "insert into \"Player\" values (1, 1, 900, null, 3, 2)");

  Data().Init();
  EXPECT_EQ(DB::Count<Player>(), 1);
  EXPECT_EQ(Data().Player->Gold, 900);
  EXPECT_EQ(Data().Player->LastLevelId, 3);
  EXPECT_EQ(Data().Player->LastSubLevelId, 2);
  EXPECT_EQ(Data().Player->InnateLevel, 0);
  EXPECT_EQ(Data().Player->PassCount, 0);
  Data().Player->PassCount = 2;
  Data().SavePlayer();
  Restart();
  EXPECT_EQ(Data().Player->PassCount, 2);
}

TEST_F(DataCtlTest, RowsTheGameCannotUseAreReportedNotLoaded) {
  Data().Init();
  // The rows get keys 1, 2 and 3. Kind 6 is loaded; 16 and 0 are left out of the list but not
  // deleted.
  DB::Database().Execute("old rows",
                         "insert into \"FightSkillData\"(\"Type\", \"Level\") values (6, 1), (16, 2), (0, 1)");
  Restart();
  ASSERT_EQ(Data().FightSkillDatas.size(), 1u);
  EXPECT_EQ(Data().FightSkillDatas[0].Type, GameSkillType::Backstab);
  EXPECT_EQ(DB::Count<FightSkillData>(), 3) << "the rows stay in the table";
  EXPECT_TRUE(_log.Contains("row 2, column \"Type\": 16 is not a skill kind")) << _log.All();

  // A player table emptied by hand keeps its key sequence; the new game's player must still be found under key 1.
  Data().Player->Gold = 50;
  Data().SavePlayer();
  DB::Database().Execute("empty by hand", "delete from \"Player\"");
  Restart();
  EXPECT_EQ(Data().Player->Id, DataCtl::C_PLAYER_ID);
  EXPECT_EQ(Data().Player->Gold, 0);
  // Saving goes by key, and a key without a row changes nothing. If the new row had another key
  // than the member, this amount would be gone after the restart.
  Data().Player->Gold = 60;
  Data().SavePlayer();
  Restart();
  EXPECT_EQ(DB::Count<Player>(), 1);
  EXPECT_EQ(Data().Player->Gold, 60);
}

// Both purchases pass an innate of level 1, so the rise comes from the entry already held: 1
// becomes 2, and no second row appears.
TEST_F(DataCtlTest, BuyingAnInnateTwiceRaisesItToLevelTwo) {
  Data().Init();
  Data().AddOrUpdateInnate(Innate::Create(InnateConfig(7)));
  EXPECT_EQ(Rows("select * from \"Innate\""), (std::vector<std::vector<SqlValue>>{Ints({7, 1})}));
  Data().AddOrUpdateInnate(Innate::Create(InnateConfig(3)));
  Data().AddOrUpdateInnate(Innate::Create(InnateConfig(7)));

  // The key is the row id, so the table's natural order goes by innate id.
  EXPECT_EQ(Rows("select * from \"Innate\""), (std::vector<std::vector<SqlValue>>{Ints({3, 1}), Ints({7, 2})}));
  // The list in memory keeps the order of purchase, 7 before 3, while the table lists 3 first.
  // Code should look an innate up by id and not by position.
  ASSERT_EQ(Data().Innates.size(), 2u);
  EXPECT_EQ(Data().Innates[0].Id, 7);
  EXPECT_EQ(Data().Innates[0].Level, 2);
  EXPECT_EQ(Data().FindInnate(7)->Level, 2);

  Restart();
  ASSERT_TRUE(Data().FindInnate(7));
  EXPECT_EQ(Data().FindInnate(7)->Level, 2);
  EXPECT_EQ(Data().FindInnate(3)->Level, 1);
  // An id that was never bought gives an empty result, which has to be tested before it is used.
  EXPECT_FALSE(Data().FindInnate(9));
}

// Rows are matched by skill kind, never by the key passed in. The second save raises Backstab from
// 1 to 3 in row 1, leaves VilePoisons alone in row 2 and adds row 3 for Dissever.
TEST_F(DataCtlTest, SavingTheRunsSkillsUpdatesOneRowPerKind) {
  Data().Init();
  const FightSkillData first[] = {{0, GameSkillType::Backstab, 1}, {0, GameSkillType::VilePoisons, 2}};
  Data().SaveFightSkills(first);
  EXPECT_EQ(Rows("select * from \"FightSkillData\""),
            (std::vector<std::vector<SqlValue>>{Ints({1, 6, 1}), Ints({2, 8, 2})}));

  // Keys the caller passes are not the store's.
  const FightSkillData second[] = {
      {40, GameSkillType::Backstab, 3}, {41, GameSkillType::VilePoisons, 2}, {42, GameSkillType::Dissever, 1}};
  Data().SaveFightSkills(second);
  EXPECT_EQ(Rows("select * from \"FightSkillData\""),
            (std::vector<std::vector<SqlValue>>{Ints({1, 6, 3}), Ints({2, 8, 2}), Ints({3, 13, 1})}));
  ASSERT_EQ(Data().FightSkillDatas.size(), 3u);
  const int32_t keys[] = {1, 2, 3};
  const int32_t levels[] = {3, 2, 1};
  // The list follows the order passed in but carries the stored keys 1 to 3, not 40 to 42.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Data().FightSkillDatas[i].PlayerId, keys[i]);
    EXPECT_EQ(Data().FightSkillDatas[i].Type, second[i].Type);
    EXPECT_EQ(Data().FightSkillDatas[i].Level, levels[i]);
  }

  // A kind no longer held keeps its row; the list holds only what was passed.
  const FightSkillData third[] = {{0, GameSkillType::Dissever, 2}};
  Data().SaveFightSkills(third);
  EXPECT_EQ(DB::Count<FightSkillData>(), 3);
  ASSERT_EQ(Data().FightSkillDatas.size(), 1u);
  EXPECT_EQ(Data().FightSkillDatas[0].PlayerId, 3);

  // Two of the three rows belong to kinds no longer in the list, so clearing has to empty the
  // table and not just delete what is listed.
  Data().ClearFightSkillData();
  EXPECT_EQ(DB::Count<FightSkillData>(), 0);
  EXPECT_TRUE(Data().FightSkillDatas.empty());
}

// The call returns 0 when it records the pair and -1 when the pair is already there. Level and
// sub-level count together, so (1, 2), (2, 1) and (1, 1) are three entries.
TEST_F(DataCtlTest, ASubLevelIsRecordedOnce) {
  Data().Init();
  EXPECT_EQ(Data().AddLevelProgress(LevelProgress(1, 2)), 0);
  EXPECT_EQ(Data().AddLevelProgress(LevelProgress(1, 2)), -1);
  EXPECT_EQ(Data().AddLevelProgress(LevelProgress(2, 1)), 0);
  EXPECT_EQ(Data().AddLevelProgress(LevelProgress(1, 1)), 0);
  EXPECT_EQ(Rows("select * from \"LevelProgress\""),
            (std::vector<std::vector<SqlValue>>{Ints({1, 1, 2}), Ints({2, 2, 1}), Ints({3, 1, 1})}));
  ASSERT_EQ(Data().LevelProgress.size(), 3u);
  EXPECT_EQ(Data().LevelProgress[0].Id, 1);
  // The check must also work against entries loaded from the table, not only those added since the
  // start.
  Restart();
  EXPECT_EQ(Data().AddLevelProgress(LevelProgress(2, 1)), -1);
  EXPECT_EQ(Data().LevelProgress.size(), 3u);
}

TEST_F(DataCtlTest, ClearedFightAttributesAreNotWrittenUntilTheNextStartMakesANewRow) {
  Data().Init();
  Attr live{50, 9, 60};
  // The lambda refers to live, so live has to exist for as long as a save may call the source.
  Data().SetFightAttrSource([&live](FightAttrData& d) { d.UpdateFrom(live); });
  Data().SaveGameData();
  EXPECT_EQ(Rows("select * from \"FightAttrData\""), (std::vector<std::vector<SqlValue>>{Ints({1, 9, 50, 60})}));

  Data().ClearFightAttrData();
  EXPECT_EQ(DB::Count<FightAttrData>(), 0);
  // The record keeps key 1 although its row is gone. The next save updates key 1, matches nothing
  // and so writes nothing, even though the source still supplies 50, 9 and 60.
  EXPECT_EQ(Data().FightAttrData->Id, 1);
  EXPECT_EQ(Data().FightAttrData->Hp, 0);
  Data().SaveGameData();
  EXPECT_EQ(DB::Count<FightAttrData>(), 0);

  Restart();
  // Autoincrement does not hand out a used key again, so the new row gets 2 and the record in
  // memory must take that key over.
  EXPECT_EQ(Rows("select * from \"FightAttrData\""), (std::vector<std::vector<SqlValue>>{Ints({2, 0, 0, 0})}));
  EXPECT_EQ(Data().FightAttrData->Id, 2);
}

// The periodic save writes two rows; when the second write fails (here its table is gone, as a full disk or a kill
// would stop it) the first must not stay on its own.
TEST_F(DataCtlTest, ASaveThatFailsPartWayLeavesTheLastSaveWhole) {
  Data().Init();
  Data().Player->Gold = 100;
  Data().SetFightAttrSource([](FightAttrData& d) { d.UpdateFrom(Attr{70, 7, 90}); });
  Data().SaveGameData();
  const auto playerBefore = Rows("select * from \"Player\"");

  // Renaming keeps the attribute row but makes its update fail, while the player's update is still
  // valid. That is the half-done state the transaction has to undo.
  DB::Database().Execute("test: take the table away", "alter table \"FightAttrData\" rename to \"Elsewhere\"");
  Data().Player->Gold = 999;
  EXPECT_THROW(Data().SaveGameData(), SqlError);
  EXPECT_EQ(Rows("select * from \"Player\""), playerBefore) << "the player row was written without its attributes";

  // The connection is not left inside a transaction: the next save goes through and sticks.
  DB::Database().Execute("test: give the table back", "alter table \"Elsewhere\" rename to \"FightAttrData\"");
  // The failed save left the gold of 999 in memory, so simply saving again is enough to store it.
  Data().SaveGameData();
  Restart();
  EXPECT_EQ(Data().Player->Gold, 999);
  EXPECT_EQ(Data().FightAttrData->Hp, 70);
}

TEST_F(DataCtlTest, SkillsOfARunAreSavedTogetherOrNotAtAll) {
  Data().Init();
  const FightSkillData first[] = {{0, GameSkillType::Backstab, 1}};
  Data().SaveFightSkills(first);
  // The second kind cannot be stored: a trigger stands in for the write that fails part-way.
  DB::Database().Execute("test: refuse a kind",
                         "create trigger \"refuse\" before insert on \"FightSkillData\" when new.\"Type\" = 8 "
                         "begin select raise(abort, 'refused'); end");
  // Backstab already has a row and is updated, which the insert trigger does not touch, so the
  // first write succeeds before the second is refused. Rolling back must return its level from 3
  // to 1.
  const FightSkillData both[] = {{0, GameSkillType::Backstab, 3}, {0, GameSkillType::VilePoisons, 1}};
  EXPECT_THROW(Data().SaveFightSkills(both), SqlError);
  // Reads from the table again, since the list in memory would not show what was rolled back.
  Restart();
  ASSERT_EQ(Data().FightSkillDatas.size(), 1u);
  EXPECT_EQ(Data().FightSkillDatas[0].Level, 1) << "the backstab level went in without the rest of the run";
}

// Every kind of progress gets an entry first, so a table that Clear forgot would show up. Rows and
// members are both checked, and the player is back under key 1 with no gold.
TEST_F(DataCtlTest, ClearStartsANewGame) {
  Data().Init();
  Data().Player->Gold = 777;
  Data().SavePlayer();
  Data().AddOrUpdateInnate(Innate::Create(InnateConfig(1)));
  Data().AddLevelProgress(LevelProgress(1, 1));
  const FightSkillData skills[] = {{0, GameSkillType::Thriller, 1}};
  Data().SaveFightSkills(skills);

  Data().Clear();
  EXPECT_EQ(Data().Player->Id, 1);
  EXPECT_EQ(Data().Player->Gold, 0);
  EXPECT_TRUE(Data().Innates.empty());
  EXPECT_TRUE(Data().LevelProgress.empty());
  EXPECT_TRUE(Data().FightSkillDatas.empty());
  EXPECT_EQ(DB::Count<Innate>(), 0);
  EXPECT_EQ(DB::Count<LevelProgress>(), 0);
  EXPECT_EQ(DB::Count<FightSkillData>(), 0);
}

// Init is not called here: LoadGameData alone fills Player and then takes the position from the
// old file. A file that was taken is deleted outright and leaves no ".bad" copy.
TEST_F(DataCtlTest, TheOldGameDataFileMovesThePlayerOnceAndIsDeleted) {
  test::WriteBytes(GameDataPath(), test::GameDataStream(3, 1));
  Data().LoadGameData();
  EXPECT_EQ(Data().Player->LastLevelId, 3);
  EXPECT_EQ(Data().Player->LastSubLevelId, 1);
  EXPECT_FALSE(fs::exists(GameDataPath()));
  EXPECT_FALSE(fs::exists(GameDataPath().string() + ".bad"));
  EXPECT_TRUE(_log.Contains("took level 3, sub-level 1")) << _log.All();

  // The position went into the database, and the next start has no file to take.
  Start();
  // Spoils the position in memory, so a 3 afterwards can only have come from the database.
  Data().Player->LastLevelId = 0;
  Data().LoadGameData();
  EXPECT_EQ(Data().Player->LastLevelId, 3);
  EXPECT_EQ(Data().Player->LastSubLevelId, 1);
  EXPECT_FALSE(LoggedErrors()) << _log.All();
}

// Each file is refused for its own reason, and each time the saved position must survive, the file
// must move to ".bad" byte for byte and the log must say why.
TEST_F(DataCtlTest, AnUnreadableGameDataFileIsSetAsideAndTheSavedPositionKept) {
  std::vector<uint8_t> good = test::GameDataStream(3, 1);
  std::vector<uint8_t> garbage(300);
  // The fixed seed gives the same bytes in each run, which the expected reason needs.
  engine::Random random(7);
  for (uint8_t& b : garbage) b = static_cast<uint8_t>(random.NextInt(0, 256));
  // Announces a string far longer than the 64 bytes that follow. The expected reason names the
  // announced size, so the length has to be checked against the rest of the file before it is
  // used.
  std::vector<uint8_t> hugeString = test::NrbfTestStream()
                                        .Header(1)
                                        .U8(6)
                                        .I32(1)
                                        .Append({0xFE, 0xFF, 0xFF, 0xFF, 0x07})
                                        .Append(std::vector<uint8_t>(64, 'x'))
                                        .Bytes;
  // One byte over the limit is the smallest size that must be refused for its size alone.
  std::vector<uint8_t> tooBig(LegacyGameData::C_MAX_FILE_SIZE + 1, 0);
  // Reason is a part of the log text. The two cases with a position are well-formed files; they
  // fail only against the level table that SetUp loaded.
  const struct {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Reason;
  } cases[] = {
      {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), "left"},
      {"garbage", garbage, "byte 0"},
      {"a string longer than the file", hugeString, "needs 2147483646 bytes"},
      {"larger than any game-data file", tooBig, "more than any game-data file"},
      {"a position the level table lacks", test::GameDataStream(9, 0), "names level 9, sub-level 0"},
      {"a sub-level past the level's end", test::GameDataStream(1, 5), "names level 1, sub-level 5"},
      {"empty", {}, "byte 0"},
  };
  Data().Init();
  // Level 2, sub-level 1 differs from a new game's 1 and 0 and from the positions in the files, so
  // neither a reset nor a wrongly taken file can go unnoticed.
  Data().Player->LastLevelId = 2;
  Data().Player->LastSubLevelId = 1;
  Data().SavePlayer();
  const fs::path aside = GameDataPath().string() + ".bad";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    _log.Lines.clear();
    // Without this the copy from the previous case would still hold the name, and the file would
    // be set aside under ".bad.2".
    fs::remove(aside);
    test::WriteBytes(GameDataPath(), c.Bytes);

    // The order is that of a real start: the save is read first, then the old file is considered.
    Restart();
    Data().LoadGameData();
    EXPECT_EQ(Data().Player->LastLevelId, 2);
    EXPECT_EQ(Data().Player->LastSubLevelId, 1);
    EXPECT_FALSE(fs::exists(GameDataPath()));
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(test::ReadBytes(aside), c.Bytes);
    EXPECT_TRUE(_log.Contains("cannot be read")) << _log.All();
    EXPECT_TRUE(_log.Contains(c.Reason)) << _log.All();
  }
  // A second bad file does not replace the first one set aside.
  test::WriteBytes(GameDataPath(), garbage);
  Data().LoadGameData();
  // The first copy is still the one from the last case, the empty file, and the newcomer gets a
  // numbered name.
  EXPECT_EQ(test::ReadBytes(aside), cases[std::size(cases) - 1].Bytes);
  EXPECT_EQ(test::ReadBytes(GameDataPath().string() + ".bad.2"), garbage);
  Restart();
  EXPECT_EQ(Data().Player->LastLevelId, 2);
}

// A new game at a chosen place takes the old file out of LoadGameData's way only when LoadGameData would have taken
// its position; a file it would set aside is left for it, so its bytes are kept with the reason.
TEST_F(DataCtlTest, ANewGameDiscardsOnlyAnOldGameDataFileThatWouldMoveIt) {
  // Covers both sides of the rule: one file that would be taken, and two that would be refused,
  // one for its bytes and one for its position.
  const std::vector<uint8_t> garbage(40, 0xAB);
  const struct {
    const char* Name;
    std::optional<std::vector<uint8_t>> Bytes;  // nothing: no file
    bool Discarded;
  } cases[] = {
      {"a readable file", test::GameDataStream(3, 1), true},
      {"no file", std::nullopt, false},
      {"an unreadable file", garbage, false},
      {"a position the level table lacks", test::GameDataStream(1, 5), false},
  };
  Data().Init();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Files that were not discarded are still there from the previous round and would spoil the
    // case without a file.
    fs::remove(GameDataPath());
    if (c.Bytes) test::WriteBytes(GameDataPath(), *c.Bytes);
    // The result carries the position that was thrown away. It is empty both when there is no file
    // and when the file was left alone.
    const std::optional<LegacyGameData> held = Data().DiscardGameData();
    EXPECT_EQ(held.has_value(), c.Discarded);
    if (c.Discarded) {
      EXPECT_EQ(held->LevelId, 3);
      EXPECT_EQ(held->SubLevelId, 1);
      EXPECT_FALSE(fs::exists(GameDataPath()));
    } else if (c.Bytes) {
      EXPECT_EQ(test::ReadBytes(GameDataPath()), *c.Bytes) << "left for LoadGameData, untouched";
    }
  }
  EXPECT_FALSE(fs::exists(GameDataPath().string() + ".bad")) << "setting aside is LoadGameData's";
}

// The start-up entry point that the app calls, rather than the test fixture's own manager.
class OpenDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Disconnects whatever an earlier fixture registered, so that IsOpen reflects only what
    // OpenDatabase does in the case.
    DB::Init(nullptr);
    _dir = test::MakeTempDir();
  }
  void TearDown() override {
    // The database must be closed before its folder is removed, since some systems do not delete
    // open files. A case may have closed it already or never opened it, so a repeated close has to
    // be harmless. With the error code, remove_all reports trouble without throwing.
    DataCtl::CloseDatabase();
    DB::Init(nullptr);
    std::error_code ec;
    fs::remove_all(_dir, ec);
  }

  test::LogCapture _log;
  fs::path _dir;
};

TEST_F(OpenDatabaseTest, CreatesTheFolderAndTheDatabaseAndTheSceneComponentSharesIt) {
  const fs::path nested = _dir / "deeper" / "still";
  // Neither folder exists yet, so both levels have to be created. An empty string means success;
  // otherwise the result is the error text.
  EXPECT_EQ(DataCtl::OpenDatabase(nested.string()), "");
  EXPECT_TRUE(fs::exists(nested / "tolvek.db"));
  ASSERT_TRUE(DB::IsOpen());
  DB::CreateTable<Player>();

  // The main scene's component wakes after the app opened the store and must not open the file a second time.
  SqlManager scene;
  scene.Awake();
  ASSERT_TRUE(scene.IsOpen());
  // Equal handles show that there is one connection, not two on the same file.
  EXPECT_EQ(scene.Database().Handle(), DB::Database().Handle());
  DB::Init(&scene);
  EXPECT_EQ(DB::Count<Player>(), 0);

  DataCtl::CloseDatabase();
  // Only DataCtl was told to close, yet the scene's manager and DB must both see it, because they
  // use that same connection.
  EXPECT_FALSE(scene.IsOpen());
  EXPECT_FALSE(DB::IsOpen());
}

TEST_F(OpenDatabaseTest, AFolderOrFileThatCannotBeMadeIsAnError) {
  // SQLite cannot open a folder as a database, so this fails after the data folder itself was
  // found in order.
  fs::create_directories(_dir / "tolvek.db");  // a folder where the database belongs
  std::string error = DataCtl::OpenDatabase(_dir.string());
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
  EXPECT_FALSE(DB::IsOpen());

  const fs::path file = _dir / "plain";
  // The failure comes one step earlier here, before any database is tried, and the plain file must
  // keep its three bytes.
  test::WriteBytes(file, {1, 2, 3});  // a file where the data folder belongs
  error = DataCtl::OpenDatabase(file.string());
  EXPECT_NE(error.find("cannot create the data folder"), std::string::npos) << error;
  EXPECT_FALSE(DB::IsOpen());
  EXPECT_EQ(test::ReadBytes(file), (std::vector<uint8_t>{1, 2, 3}));
}

// Writes a real database into dir and returns its bytes. The file stays there as well, and the
// caller overwrites it.
std::vector<uint8_t> RealDatabase(const fs::path& dir) {
  // Enough rows to span several pages, so a cut loses some of them.
  {
    SqlManager manager;
    manager.Open(dir);
    DB::Init(&manager);
    DB::CreateTable<Player>();
    DB::CreateTable<LevelProgress>();
    Player p;
    p.Name = std::string(100, 'n');
    DB::Insert(p);
    for (int i = 0; i < 400; ++i) {
      LevelProgress progress(i, i);
      DB::Insert(progress);
    }
    // DB lets go of the manager before the block destroys it. The bytes are read after that, when
    // the connection is closed.
    DB::Init(nullptr);
  }
  return test::ReadBytes(dir / "tolvek.db");
}

// For each damaged file the error must name the path and say that the file was left, the same text
// must be in the log, and the bytes must be unchanged. DB stays closed, so the game cannot start a
// new save over the old one.
TEST_F(OpenDatabaseTest, ADamagedDatabaseStopsTheStartAndIsLeftAsItWas) {
  fs::create_directories(_dir);
  const std::vector<uint8_t> real = RealDatabase(_dir);
  // The cuts and the overwritten stretch below assume pages of 4096 bytes and need more than four
  // of them.
  ASSERT_GT(real.size(), 4u * 4096u);
  std::vector<uint8_t> garbage(8192);
  engine::Random random(3);
  for (uint8_t& b : garbage) b = static_cast<uint8_t>(random.NextInt(0, 256));
  std::vector<uint8_t> scribbled = real;
  // Overwrites offsets 8200 to 8591, inside the third page. The file header in the first page
  // stays valid, so this damage is found only by looking beyond the header.
  for (size_t i = 2 * 4096 + 8; i < 2 * 4096 + 400; ++i) scribbled[i] = 0xA5;
  const std::string text = "player=1\ngold=500\n";

  const struct {
    const char* Name;
    std::vector<uint8_t> Bytes;
  } cases[] = {
      {"garbage", garbage},
      {"a text file", std::vector<uint8_t>(text.begin(), text.end())},
      {"a database cut in half", std::vector<uint8_t>(real.begin(), real.begin() + static_cast<long>(real.size() / 2))},
      {"a database cut inside its first page", std::vector<uint8_t>(real.begin(), real.begin() + 1000)},
      {"a page scribbled over", scribbled},
  };
  const fs::path file = _dir / "tolvek.db";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    _log.Lines.clear();
    test::WriteBytes(file, c.Bytes);

    const std::string error = DataCtl::OpenDatabase(_dir.string());
    EXPECT_NE(error, "");
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find("left untouched"), std::string::npos) << error;
    EXPECT_TRUE(_log.Contains(error)) << _log.All();
    EXPECT_FALSE(DB::IsOpen());
    EXPECT_EQ(test::ReadBytes(file), c.Bytes);
    // SQLite keeps its rollback journal and write-ahead log under these names. One left behind
    // would contradict the promise that nothing was touched.
    EXPECT_FALSE(fs::exists(file.string() + "-journal"));
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
  }

  // The sound file opens again, rows and all.
  test::WriteBytes(file, real);
  // Five failed attempts must not hinder the next one, and all 400 rows have to be there.
  ASSERT_EQ(DataCtl::OpenDatabase(_dir.string()), "");
  EXPECT_EQ(DB::Count<LevelProgress>(), 400);
}

}  // namespace
}  // namespace tolvek
