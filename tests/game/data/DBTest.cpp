/*
 * Exercises the mapping between records and SQLite tables: schema text, inserts, updates, filtered
 * reads, lookup of columns by name, migration and errors. The fixture starts the store before each
 * of its cases but creates no record tables, so a case normally calls DB::CreateTable first. Typed
 * calls then go through the shared DB connection, while Rows and SchemaSql read the same
 * connection with raw SQL to check what was really stored. The schema text cases need no open
 * database, and the closed-database case sets the connection up itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "game/data/DB.h"
#include "game/data/FightAttrData.h"
#include "game/data/FightSkillData.h"
#include "game/data/Innate.h"
#include "game/data/LevelProgress.h"
#include "game/data/Player.h"
#include "game/data/SqlDatabase.h"
#include "game/data/SqlStatement.h"
#include "tests/game/data/DataTestSupport.h"

namespace tolvek {
namespace {

using test::SaveStoreTest;

// Binds args to the question marks in order and copies the cells of a row before the next Step
// moves on. Cells keep the kind SQLite returned, so an integer has to be compared with an int64_t
// SqlValue.
std::vector<std::vector<SqlValue>> Rows(const std::string& sql, std::vector<SqlValue> args = {}) {
  SqlStatement s(DB::Database().Handle(), "test query", sql);
  s.Bind(args);
  std::vector<std::vector<SqlValue>> rows;
  while (s.Step()) {
    std::vector<SqlValue> row;
    for (int c = 0; c < s.ColumnCount(); ++c) row.push_back(s.Column(c));
    rows.push_back(std::move(row));
  }
  return rows;
}

// sqlite_master keeps the creating text of tables and indexes under their names. "<missing>"
// replaces an empty result, which lets a test compare a dropped table like any other. The row
// found must hold text, otherwise std::get throws.
std::string SchemaSql(const std::string& name) {
  auto rows = Rows("select sql from sqlite_master where name = ?", {name});
  return rows.empty() ? std::string("<missing>") : std::get<std::string>(rows[0][0]);
}

struct TableShape {
  const char* Table;
  std::string CreateSql;
};

// The comparison covers blanks and line breaks too, since SQLite stores the text nearly as
// written. Four of the keys are autoincrement; Innate's is not, so its id comes from the caller.
TEST(DBTableSchemaTest, CreateStatementsHaveTheExactShape) {
  const TableShape cases[] = {
      {"Player",
       "create table \"Player\"(\n"
       "\"Id\" integer primary key autoincrement not null ,\n"
       "\"Level\" integer ,\n"
       "\"Gold\" bigint ,\n"
       "\"Name\" varchar(140) ,\n"
       "\"LastLevelId\" integer ,\n"
       "\"LastSubLevelId\" integer ,\n"
       "\"InnateLevel\" integer ,\n"
       "\"PassCount\" integer )"},
      {"FightAttrData",
       "create table \"FightAttrData\"(\n"
       "\"Id\" integer primary key autoincrement not null ,\n"
       "\"Atk\" bigint ,\n"
       "\"Hp\" bigint ,\n"
       "\"MaxHp\" bigint )"},
      {"FightSkillData",
       "create table \"FightSkillData\"(\n"
       "\"PlayerId\" integer primary key autoincrement not null ,\n"
       "\"Type\" integer ,\n"
       "\"Level\" integer )"},
      {"LevelProgress",
       "create table \"LevelProgress\"(\n"
       "\"Id\" integer primary key autoincrement not null ,\n"
       "\"LevelId\" integer not null ,\n"
       "\"SubLevelId\" integer not null )"},
      {"Innate",
       "create table \"Innate\"(\n"
       "\"Id\" integer primary key not null ,\n"
       "\"Level\" integer )"},
  };
  // The order must follow the cases above, because the loop pairs the two lists by index.
  const std::vector<const DBTableSchema*> schemas = {&Player::Mapping().Schema(), &FightAttrData::Mapping().Schema(),
                                                     &FightSkillData::Mapping().Schema(),
                                                     &LevelProgress::Mapping().Schema(), &Innate::Mapping().Schema()};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Table);
    EXPECT_EQ(schemas[i]->Name, cases[i].Table);
    EXPECT_EQ(schemas[i]->CreateTableSql(), cases[i].CreateSql);
  }
}

// Indexed columns give one statement each, in column order, and a table without indexed columns
// gives none. The size is asserted first because the lines after it read entries 0 and 1.
TEST(DBTableSchemaTest, IndexAndAlterStatementsHaveTheExactShape) {
  const DBTableSchema& progress = LevelProgress::Mapping().Schema();
  const auto indexes = progress.IndexSql();
  ASSERT_EQ(indexes.size(), 2u);
  EXPECT_EQ(indexes[0].first, "LevelProgress_LevelId");
  EXPECT_EQ(indexes[0].second,
            "create index if not exists \"LevelProgress_LevelId\" on \"LevelProgress\"(\"LevelId\")");
  EXPECT_EQ(indexes[1].second,
            "create index if not exists \"LevelProgress_SubLevelId\" on \"LevelProgress\"(\"SubLevelId\")");
  EXPECT_TRUE(Player::Mapping().Schema().IndexSql().empty());
  // Columns[7] is PassCount, counting Id as 0; a column put in before it would shift the index.
  // The blank after the type belongs to the expected text.
  EXPECT_EQ(Player::Mapping().Schema().AddColumnSql(Player::Mapping().Schema().Columns[7]),
            "alter table \"Player\" add column \"PassCount\" integer ");
}

class DBTest : public SaveStoreTest {
 protected:
  // The base set-up has to run before Start, and a case then begins with an open store that has no
  // record tables.
  void SetUp() override {
    SaveStoreTest::SetUp();
    Start();
  }
};

// Creating LevelProgress must also create its two indexes; no separate call asks for them.
TEST_F(DBTest, CreatedTablesAndIndexesAreStoredInTheDatabaseFile) {
  DB::CreateTable<Player>();
  DB::CreateTable<LevelProgress>();
  // SQLite keeps the text as written, except that it capitalises the leading keywords and drops "if not exists".
  const std::string player = Player::Mapping().Schema().CreateTableSql();
  // Dropping the first twelve characters removes just the two keywords that SQLite rewrites, so
  // the column list is still compared character for character.
  EXPECT_EQ(SchemaSql("Player"), "CREATE TABLE" + player.substr(std::string("create table").size()));
  EXPECT_EQ(SchemaSql("LevelProgress_LevelId"),
            "CREATE INDEX \"LevelProgress_LevelId\" on \"LevelProgress\"(\"LevelId\")");
  EXPECT_EQ(SchemaSql("LevelProgress_SubLevelId"),
            "CREATE INDEX \"LevelProgress_SubLevelId\" on \"LevelProgress\"(\"SubLevelId\")");
}

// The kind of key decides. For an autoincrement key the number SQLite assigned replaces the one in
// the record, so b goes in with 77 and comes out with 2. Innate's key is written as given and
// stays 9.
TEST_F(DBTest, InsertWritesTheAssignedKeyBackAndLeavesAGivenKeyAlone) {
  DB::CreateTable<FightSkillData>();
  DB::CreateTable<Innate>();
  FightSkillData a{0, GameSkillType::Backstab, 1};
  FightSkillData b{77, GameSkillType::Grenade, 2};  // an autoincrement key given by the caller is not written
  DB::Insert(a);
  DB::Insert(b);
  EXPECT_EQ(a.PlayerId, 1);
  EXPECT_EQ(b.PlayerId, 2);
  Innate innate{9, 1};
  DB::Insert(innate);
  EXPECT_EQ(innate.Id, 9);
  const auto rows = DB::Table<FightSkillData>();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].PlayerId, 2);
  EXPECT_EQ(rows[1].Type, GameSkillType::Grenade);
  EXPECT_EQ(rows[1].Level, 2);
  EXPECT_EQ(DB::Table<Innate>().at(0).Id, 9);
}

// Updates and deletes find their row by key alone. A key that matches nothing is no error and adds
// no row: after both calls with ghost the table still has two rows.
TEST_F(DBTest, UpdateAndDeleteGoByKeyAndAMissingKeyChangesNothing) {
  DB::CreateTable<Player>();
  Player p;
  p.Gold = 5;
  DB::Insert(p);
  Player other;
  DB::Insert(other);

  // The amount does not fit in 32 bits, so it shows that Gold stays 64 bits wide on the way in and
  // out.
  p.Gold = 1234567890123;
  p.Name = "刺客";
  DB::Update(p);
  Player ghost;
  ghost.Id = 99;
  ghost.Gold = 1;
  DB::Update(ghost);
  DB::Delete(ghost);

  auto rows = DB::Table<Player>();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Gold, 1234567890123);
  EXPECT_EQ(rows[0].Name, std::optional<std::string>("刺客"));
  // The second row proves that the update was limited to p's key, and that a name never set is
  // stored as null, not as empty text.
  EXPECT_EQ(rows[1].Gold, 0);
  EXPECT_FALSE(rows[1].Name.has_value());

  DB::Delete(p);
  rows = DB::Table<Player>();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Id, other.Id);
}

// The five inserts get keys 1 to 5. Level 1 matches keys 2, 3 and 4; adding sub-level 3 leaves 2
// and 4, so several conditions must all hold. The pair (1, 3) is stored twice, which shows that
// the table itself does not refuse repeats.
TEST_F(DBTest, TableFiltersKeepNaturalRowOrder) {
  DB::CreateTable<LevelProgress>();
  const std::pair<int, int> rows[] = {{2, 0}, {1, 3}, {1, 0}, {1, 3}, {3, 1}};
  for (auto [l, s] : rows) {
    LevelProgress p(l, s);
    DB::Insert(p);
  }
  const auto level1 = DB::Table<LevelProgress>({DB::Where(&LevelProgress::LevelId, 1)});
  ASSERT_EQ(level1.size(), 3u);
  EXPECT_EQ(level1[0].Id, 2);
  EXPECT_EQ(level1[1].Id, 3);
  EXPECT_EQ(level1[2].Id, 4);
  const auto both =
      DB::Table<LevelProgress>({DB::Where(&LevelProgress::LevelId, 1), DB::Where(&LevelProgress::SubLevelId, 3)});
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].Id, 2);
  EXPECT_EQ(both[1].Id, 4);
  EXPECT_EQ(DB::Count<LevelProgress>(), 5);
  // Truncating removes the rows but keeps the table: the count that follows gives 0, where a
  // missing table would throw.
  DB::TruncateTable<LevelProgress>();
  EXPECT_EQ(DB::Count<LevelProgress>(), 0);
}

// A record is filled from whatever columns the result has. Names are matched without regard to
// case, unknown ones such as Extra are passed over, and members without a column are left as the
// record was constructed.
TEST_F(DBTest, QueryMapsColumnsByNameAndQueryFirstRecordTellsWhetherThereWasOne) {
  DB::CreateTable<Player>();
  Player p;
  p.Gold = 42;
  p.LastLevelId = 3;
  DB::Insert(p);
  // Only some columns, in another order, under other capitalisation, plus one the record lacks.
  const auto rows = DB::Query<Player>("select \"gold\", 7 as Extra, \"ID\" from \"Player\" where \"Gold\" > ?", {10});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Id, p.Id);
  EXPECT_EQ(rows[0].Gold, 42);
  // The stored value is 3, so reading 1 here proves that the member was not fetched behind the
  // query's back.
  EXPECT_EQ(rows[0].LastLevelId, 1) << "a column the result lacks keeps the new-record value";

  // The flag starts as true so that a false afterwards must have been written by the call. Without
  // a match the returned record is a new one with Id 0, so callers have to look at the flag.
  bool exists = true;
  Player none = DB::QueryFirstRecord<Player>(exists, "select * from \"Player\" where \"Id\" = ?", {999});
  EXPECT_FALSE(exists);
  EXPECT_EQ(none.Id, 0);
  Player found = DB::QueryFirstRecord<Player>(exists, "select * from \"Player\" where \"Id\" = ?", {p.Id});
  EXPECT_TRUE(exists);
  EXPECT_EQ(found.LastLevelId, 3);
}

// The name holds quotes, a statement end and a comment mark, which would change the SQL if it were
// pasted into the text. It takes three routes, as an inserted value, an updated value and a query
// argument, and must come back unchanged.
TEST_F(DBTest, TextIsBoundNotSpliced) {
  DB::CreateTable<Player>();
  const std::string hostile = "x'); DROP TABLE \"Player\"; --\"";
  Player p;
  p.Name = hostile;
  DB::Insert(p);
  DB::Update(p);
  const auto rows = DB::Table<Player>();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Name, std::optional<std::string>(hostile));
  bool exists = false;
  DB::QueryFirstRecord<Player>(exists, "select * from \"Player\" where \"Name\" = ?", {hostile});
  EXPECT_TRUE(exists);
}

// The migration case depends on this as well: its first pass drops a Player table that does not
// exist yet.
TEST_F(DBTest, DropTableRemovesItAndASecondDropIsHarmless) {
  DB::CreateTable<Innate>();
  DB::DropTable<Innate>();
  DB::DropTable<Innate>();
  EXPECT_EQ(SchemaSql("Innate"), "<missing>");
}

// Innate keys are written as given, so the second insert with key 3 collides. The error has to
// carry its kind, the statement's short name and SQLite's own message, and the log gets the same
// text. The try block is there because EXPECT_THROW alone would not let these fields be checked.
TEST_F(DBTest, AFailingStatementLogsItsNameAndSqliteMessageAndThrows) {
  DB::CreateTable<Innate>();
  Innate a{3, 1};
  DB::Insert(a);
  Innate again{3, 2};
  try {
    DB::Insert(again);
    FAIL() << "a repeated key must not be accepted";
  } catch (const SqlError& e) {
    EXPECT_EQ(e.GetKind(), SqlError::Kind::Statement);
    EXPECT_EQ(e.Statement(), "insert Innate");
    EXPECT_NE(std::string(e.what()).find("UNIQUE constraint failed: Innate.Id"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(_log.Contains("\"insert Innate\" failed: UNIQUE constraint failed: Innate.Id")) << _log.All();
  // The refused insert must not have replaced the row already there, whose level is 1.
  EXPECT_EQ(DB::Table<Innate>().at(0).Level, 1);
}

// Both the row read and the count throw, so a forgotten CreateTable cannot pass for a table
// without rows.
TEST_F(DBTest, UsingATableThatDoesNotExistIsAnErrorNotAnEmptyResult) {
  EXPECT_THROW(DB::Table<Innate>(), SqlError);
  EXPECT_THROW(DB::Count<Innate>(), SqlError);
  EXPECT_TRUE(_log.Contains("no such table: Innate")) << _log.All();
}

// Sql damages one stored row, and Expect is the part of the error message that must name the place
// and the reason.
struct BadValueCase {
  const char* Name;
  const char* Sql;
  const char* Expect;
};

// SQLite column types are preferences, not checks, so an integer column really does store 'many'
// or 2.5. The mismatch therefore has to be caught when a row is turned into a record.
// 1099511627776 is 2^40, too wide for the 32-bit Level.
TEST_F(DBTest, RowValuesTheRecordCannotHoldNameTableRowAndColumn) {
  const BadValueCase cases[] = {
      {"too big for 32 bits",
       "update \"Player\" set \"Level\" = 1099511627776 where \"Id\" = (select max(\"Id\") from \"Player\")",
       "table \"Player\", row 2, column \"Level\": 1099511627776 does not fit in 32 bits"},
      {"text in an integer column",
       "update \"Player\" set \"PassCount\" = 'many' where \"Id\" = (select max(\"Id\") from \"Player\")",
       "table \"Player\", row 2, column \"PassCount\": text where an integer belongs"},
      {"fraction in an integer column",
       "update \"Player\" set \"Gold\" = 2.5 where \"Id\" = (select max(\"Id\") from \"Player\")",
       "table \"Player\", row 2, column \"Gold\": a number with a fraction where an integer belongs"},
  };
  DB::CreateTable<Player>();
  for (const BadValueCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The table is emptied for each case, and the damage goes into the later of two rows, so the
    // message has to say row 2 and cannot simply name the first.
    DB::TruncateTable<Player>();
    Player a, b;
    DB::Insert(a);
    DB::Insert(b);
    DB::Database().Execute("test damage", c.Sql);
    try {
      DB::Table<Player>();
      // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the whole
      // test.
      ADD_FAILURE() << "the row was read";
    } catch (const SqlError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Expect), std::string::npos) << e.what();
    }
  }
}

// The insert names only Gold, which leaves null in the other columns, just as an added column does
// in old rows. Null must read as the constructor's value: Level becomes 1, not 0, while Name stays
// without a value.
TEST_F(DBTest, NullInAMigratedColumnReadsAsTheNewRecordValue) {
  DB::CreateTable<Player>();
  DB::Database().Execute("test", "insert into \"Player\"(\"Gold\") values (5)");
  const auto rows = DB::Table<Player>();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Level, 1);
  EXPECT_EQ(rows[0].LastLevelId, 1);
  EXPECT_EQ(rows[0].InnateLevel, 0);
  EXPECT_FALSE(rows[0].Name.has_value());
}

struct MigrationCase {
  const char* Name;
  const char* OldTable;            // the table as an older build created it
  const char* OldRows;             // rows it held
  std::vector<std::string> Added;  // columns the migration must add
};

// SQLite puts added columns at the end. In the second case Name therefore lands after PassCount,
// and reading by position would put values in the wrong members; the checks on Gold and
// LastLevelId catch that.
TEST_F(DBTest, CreateTableAddsMissingColumnsAndKeepsTheRows) {
  const MigrationCase cases[] = {
      {"player without the two counters",
       "create table \"Player\"(\"Id\" integer primary key autoincrement not null, \"Level\" integer, "
       "\"Gold\" bigint, \"Name\" varchar(140), \"LastLevelId\" integer, \"LastSubLevelId\" integer)",
       "insert into \"Player\" values (1, 4, 900, 'old', 2, 1), (2, 1, 7, null, 1, 0)",
       {"InnateLevel", "PassCount"}},
      {"player with one column missing in the middle",
       "create table \"Player\"(\"Id\" integer primary key autoincrement not null, \"Level\" integer, "
       "\"Gold\" bigint, \"LastLevelId\" integer, \"LastSubLevelId\" integer, \"InnateLevel\" integer, "
       "\"PassCount\" integer)",
       "insert into \"Player\" values (1, 4, 900, 2, 1, 0, 0), (2, 1, 7, 1, 0, 0, 0)",
       {"Name"}},
  };
  for (const MigrationCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The second pass would otherwise find the Player table of the first one, and its plain create
    // statement would fail.
    DB::DropTable<Player>();
    DB::Database().Execute("old schema", c.OldTable);
    DB::Database().Execute("old rows", c.OldRows);

    DB::CreateTable<Player>();

    std::vector<std::string> columns;
    for (auto& row : Rows("select name from pragma_table_info('Player')")) {
      columns.push_back(std::get<std::string>(row[0]));
    }
    // Both cases end at eight columns: six plus two added, and seven plus one.
    EXPECT_EQ(columns.size(), 8u);
    for (const std::string& added : c.Added) {
      EXPECT_NE(std::find(columns.begin(), columns.end(), added), columns.end()) << added;
    }
    const auto rows = DB::Table<Player>();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Level, 4);
    EXPECT_EQ(rows[0].Gold, 900);
    EXPECT_EQ(rows[0].LastLevelId, 2);
    EXPECT_EQ(rows[0].LastSubLevelId, 1);
    EXPECT_EQ(rows[1].Gold, 7);
    // The migrated table is usable for writes too.
    Player changed = rows[0];
    changed.PassCount = 3;
    DB::Update(changed);
    EXPECT_EQ(DB::Table<Player>()[0].PassCount, 3);
    // A second pass finds nothing to add.
    DB::CreateTable<Player>();
    EXPECT_EQ(Rows("select count(*) from pragma_table_info('Player')")[0][0], SqlValue(int64_t{8}));
  }
}

// Player's later columns may be null, but SubLevelId may not, and SQLite refuses to add such a
// column without a default. The error names the column being added, and the count afterwards shows
// that both old rows are still there.
TEST_F(DBTest, AMissingNotNullColumnCannotBeAddedAndSaysSoWithTheRowsKept) {
  DB::Database().Execute("old schema",
                         "create table \"LevelProgress\"(\"Id\" integer primary key autoincrement not null, "
                         "\"LevelId\" integer not null)");
  DB::Database().Execute("old rows", "insert into \"LevelProgress\"(\"LevelId\") values (1), (2)");
  try {
    DB::CreateTable<LevelProgress>();
    FAIL() << "SQLite cannot add a not-null column without a default";
  } catch (const SqlError& e) {
    EXPECT_EQ(e.Statement(), "alter table LevelProgress add column SubLevelId");
  }
  EXPECT_EQ(Rows("select count(*) from \"LevelProgress\"")[0][0], SqlValue(int64_t{2}));
}

// Needs DB closed, so it does without the fixture that opens a store. The first half has no
// manager at all, and the second has one that dies while still registered.
TEST(DBClosedTest, UseBeforeInitIsAClearError) {
  test::LogCapture log;
  // An earlier case may have left DB connected, so it is disconnected explicitly.
  DB::Init(nullptr);
  try {
    DB::Count<Player>();
    FAIL();
  } catch (const SqlError& e) {
    EXPECT_EQ(e.GetKind(), SqlError::Kind::NotOpen);
  }
  // A manager that is gone reads as closed, not as a dangling database.
  const std::filesystem::path dir = test::MakeTempDir();
  {
    // The inner block destroys the manager with no DB::Init(nullptr) before it, so DB has to
    // notice the loss by itself.
    SqlManager manager;
    manager.Open(dir);
    DB::Init(&manager);
    EXPECT_TRUE(DB::IsOpen());
  }
  EXPECT_FALSE(DB::IsOpen());
  EXPECT_THROW(DB::Count<Player>(), SqlError);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tolvek
