/*
 * Tests the player's settings from setter to table row and back, through the SettingsCtl singleton
 * and the test database. A test normally calls Start, then Load, then changes values; a second
 * Start followed by Reset and Load plays the next run of the app. The applier callback shows when
 * the values in force are handed on, and the captured log shows which rows or writes were refused.
 * Since the singleton outlives each test, the fixture resets it on both sides.
 */
#include "game/data/SettingsCtl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/DB.h"
#include "game/data/DataCtl.h"
#include "game/data/Setting.h"
#include "game/data/SqlDatabase.h"
#include "game/data/SqlStatement.h"
#include "tests/game/data/DataTestSupport.h"

namespace tolvek {
namespace {

using test::SaveStoreTest;

// name → create statement of every table, as SQLite keeps it.
std::vector<std::pair<std::string, std::string>> Tables() {
  // SQLite adds sqlite_sequence by itself for autoincrement keys, so it is left out of the count.
  // Sorting by name lets two results be compared with a plain ==.
  SqlStatement s(DB::Database().Handle(), "test schema",
                 "select name, sql from sqlite_master where type = 'table' and name != 'sqlite_sequence' "
                 "order by name");
  std::vector<std::pair<std::string, std::string>> out;
  while (s.Step()) out.emplace_back(std::get<std::string>(s.Column(0)), std::get<std::string>(s.Column(1)));
  return out;
}

class SettingsCtlTest : public SaveStoreTest {
 protected:
  void SetUp() override {
    SaveStoreTest::SetUp();
    SettingsCtl::Instance().SetApplier(nullptr);
    SettingsCtl::Instance().Reset();
  }
  void TearDown() override {
    // The appliers capture locals of the test body by reference, and those are gone by now, so the
    // callback must be removed before anything else can change a setting.
    SettingsCtl::Instance().SetApplier(nullptr);
    SettingsCtl::Instance().Reset();
    SaveStoreTest::TearDown();
  }
  SettingsCtl& S() { return SettingsCtl::Instance(); }
};

TEST_F(SettingsCtlTest, ChoicesSurviveARestartInATableOfTheirOwnBesideUnchangedGameTables) {
  Start();
  DataCtl::Instance().Init();
  // Taken before the first Load, so the list holds the game tables without Setting.
  const auto gameTables = Tables();
  ASSERT_EQ(gameTables.size(), 5u);
  ASSERT_TRUE(S().Load());
  EXPECT_FLOAT_EQ(S().MusicVolume(), 1.f) << "a first start has the defaults";
  EXPECT_TRUE(S().Vibration());
  EXPECT_EQ(S().Palette(), ConePalette::Default);
  EXPECT_TRUE(S().SetMusicVolume(0.3f));
  EXPECT_TRUE(S().SetSoundVolume(0.55f));
  EXPECT_TRUE(S().SetVibration(false));
  EXPECT_TRUE(S().SetPalette(ConePalette::HighContrast));
  EXPECT_TRUE(S().SetFlag("tip_move", true));
  EXPECT_TRUE(S().SetMusicVolume(0.7f)) << "a second change of one setting updates its row";

  Start();  // a new app start
  // Forgets the values in memory, so the checks below can only be met by what the table holds.
  S().Reset();
  DataCtl::Instance().Init();
  ASSERT_TRUE(S().Load());
  EXPECT_FLOAT_EQ(S().MusicVolume(), 0.7f);
  EXPECT_FLOAT_EQ(S().SoundVolume(), 0.55f);
  EXPECT_FALSE(S().Vibration());
  EXPECT_EQ(S().Palette(), ConePalette::HighContrast);
  EXPECT_TRUE(S().Flag("tip_move"));
  EXPECT_FALSE(S().Flag("tip_ambush"));
  // Six writes but five keys: the second music volume replaced the first.
  EXPECT_EQ(DB::Count<Setting>(), 5);

  auto all = Tables();
  ASSERT_EQ(all.size(), 6u);
  std::erase_if(all, [](const auto& t) { return t.first == "Setting"; });
  EXPECT_EQ(all, gameTables) << "the five game tables keep their exact schema";
  DataCtl::Instance().Clear();
  ASSERT_TRUE(S().Load());
  EXPECT_FLOAT_EQ(S().MusicVolume(), 0.7f) << "a new game keeps the player's settings";
}

TEST_F(SettingsCtlTest, BadRowsAreNamedAndTheirDefaultsUsedWhileGoodOnesLoad) {
  Start();
  // The table is made by hand so that rows the setters would not write are there before Load.
  DB::CreateTable<Setting>();
  const std::vector<Setting> rows = {
      {SettingsCtl::C_MUSIC_VOLUME, "loud"},
      {SettingsCtl::C_SOUND_VOLUME, "1.5"},
      {SettingsCtl::C_VIBRATION, "yes"},
      {SettingsCtl::C_CONE_PALETTE, "7"},
      {"tip_move", "maybe"},
      {"tip_sneak", "1"},
  };
  for (Setting r : rows) DB::Insert(r);
  ASSERT_TRUE(S().Load());
  EXPECT_FLOAT_EQ(S().MusicVolume(), 1.f);
  // Clamping 1.5 would give 1 as well, so only the log check below proves that the value was
  // refused.
  EXPECT_FLOAT_EQ(S().SoundVolume(), 1.f);
  EXPECT_TRUE(S().Vibration());
  EXPECT_EQ(S().Palette(), ConePalette::Default);
  EXPECT_FALSE(S().Flag("tip_move"));
  EXPECT_TRUE(S().Flag("tip_sneak"));
  for (const char* bad : {"\"music_volume\": value \"loud\"", "\"sound_volume\": value \"1.5\"",
                          "\"vibration\": value \"yes\"", "\"cone_palette\": value \"7\"", "\"tip_move\""}) {
    EXPECT_TRUE(_log.Contains(bad)) << bad << "\n" << _log.All();
  }
}

TEST_F(SettingsCtlTest, AWriteThatFailsIsTriedTwiceReportedAndStillApplied) {
  Start();
  ASSERT_TRUE(S().Load());
  std::vector<float> applied;
  // Set after Load, so the list records just the failed change: two write attempts, one call.
  S().SetApplier([&](const SettingsCtl& s) { applied.push_back(s.MusicVolume()); });
  DB::DropTable<Setting>();  // the table is gone under the game: every write fails
  EXPECT_FALSE(S().SetMusicVolume(0.4f));
  EXPECT_TRUE(_log.Contains("writing setting \"music_volume\" failed (attempt 1 of 2)")) << _log.All();
  EXPECT_TRUE(_log.Contains("writing setting \"music_volume\" failed (attempt 2 of 2)")) << _log.All();
  EXPECT_EQ(applied, std::vector<float>{0.4f}) << "the player hears the change for this run";
  EXPECT_FALSE(S().SetFlag("tip_move", true));
}

TEST_F(SettingsCtlTest, ValuesAreClampedAndApplyAfterLoadAndEveryChange) {
  Start();
  std::vector<std::string> applied;
  S().SetApplier([&](const SettingsCtl& s) {
    // to_string gives six decimals, so four characters of 1.000000 leave 1.00.
    applied.push_back(std::to_string(s.MusicVolume()).substr(0, 4) + " " +
                      std::to_string(s.SoundVolume()).substr(0, 4) + (s.Vibration() ? " on" : " off"));
  });
  ASSERT_TRUE(S().Load());
  S().SetMusicVolume(2.f);
  S().SetSoundVolume(-1.f);
  S().SetVibration(false);
  // One entry for Load and one per setter. The second equals the first because 2 is clamped to 1,
  // which shows that the applier runs even when the value stays the same.
  EXPECT_EQ(applied, (std::vector<std::string>{"1.00 1.00 on", "1.00 1.00 on", "1.00 0.00 on", "1.00 0.00 off"}));
}

TEST_F(SettingsCtlTest, WithoutADatabaseTheDefaultsApplyAndLoadSaysSo) {
  DB::Init(nullptr);
  bool applied = false;
  S().SetApplier([&](const SettingsCtl&) { applied = true; });
  EXPECT_FALSE(S().Load());
  EXPECT_TRUE(applied);
  EXPECT_TRUE(_log.Contains("the settings could not be read")) << _log.All();
}

}  // namespace
}  // namespace tolvek
