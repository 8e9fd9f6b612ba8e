/*
 * Checks what ConfigCtl makes of a JSON configuration text, both when the text is good and when
 * something in it is broken. The fixture turns a json document into text and hands it to the
 * ConfigCtl singleton through LoadFromText; the tests then query the loaded tables by id or by
 * position. Since the singleton outlives a test, SetUp loads the small document again before each
 * one. The broken-document tests mostly edit a fresh copy of that document, expect an error that
 * tells where the trouble is, and confirm that the tables loaded earlier still answer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/data/ConfigCtl.h"
#include "tests/game/data/ConfigTestDocument.h"

namespace tolvek {
namespace {

using nlohmann::json;

class ConfigCtlTest : public ::testing::Test {
 protected:
  // The result is dropped here; SmallDocumentLoads is the test that asserts this document loads,
  // so look at that one first when many tests fail together.
  void SetUp() override { Load(test::SmallConfigDocument()); }

  // Goes through dump() so that the real text parser runs on edited documents too. The second
  // argument is the label that comes back as ConfigError::FileName and at the front of messages.
  ConfigLoadResult Load(const json& document) {
    return ConfigCtl::Instance().LoadFromText(document.dump(), "c_base.json");
  }

  ConfigCtl& Config() { return ConfigCtl::Instance(); }
};

TEST_F(ConfigCtlTest, SmallDocumentLoads) {
  const ConfigLoadResult result = Load(test::SmallConfigDocument());
  ASSERT_TRUE(result.Ok()) << result.Error->Message();
  // The comparison is between vectors, so the order of the tables counts as well as the numbers.
  // These are rows of the document, not loaded records: the three "guaiwu" rows yield four
  // monsters, because one row can list several ids.
  const std::vector<std::pair<std::string, int>> expected = {
      {"juese", 2},   {"guaiwu", 3}, {"xingxiang", 2}, {"buff", 2},       {"skill", 5},
      {"guanqia", 3}, {"prop", 2},   {"talent", 3},    {"talentCost", 3},
  };
  EXPECT_EQ(Config().TableRowCounts(), expected);
}

// Positions start at 0 while levels start at 1, so position 0 is level 1 and position 1 is level
// 2. This holds because the loader rejects a "juese" table whose levels do not run 1, 2, 3 in row
// order.
TEST_F(ConfigCtlTest, PlayerRowsByPosition) {
  // ASSERT rather than EXPECT, as the next lines dereference the pointer and must not run on null.
  ASSERT_NE(Config().FindPlayerConfig(0), nullptr);
  EXPECT_EQ(Config().FindPlayerConfig(0)->HP, 1000);
  EXPECT_EQ(Config().FindPlayerConfig(0)->ATK, 100);
  EXPECT_EQ(Config().FindPlayerConfig(1)->Cost, 50);
  EXPECT_EQ(Config().FindPlayerConfig(2), nullptr);
  EXPECT_EQ(Config().FindPlayerConfig(-1), nullptr);
  EXPECT_EQ(Config().GetPlayerMaxLevel(), 2);
}

// One row with an id list becomes several records that differ only in Id. Monsters 3 and 5 come
// from the same row, so the values checked on five are the row's own.
TEST_F(ConfigCtlTest, MonstersComeOnePerListedIdWithTheRowsValues) {
  const MonsterConfig* three = Config().FindMonsterConfig(11, 3);
  const MonsterConfig* five = Config().FindMonsterConfig(11, 5);
  ASSERT_NE(three, nullptr);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(three->Id, 3);
  EXPECT_EQ(five->Id, 5);
  EXPECT_EQ(five->MapId, 11);
  EXPECT_EQ(five->HP, 500);
  EXPECT_EQ(five->ATK, 20);
  EXPECT_EQ(five->DisplayId, 1);
  EXPECT_EQ(five->KillReward, 10);
  EXPECT_EQ(five->Name, "守卫");
  EXPECT_EQ(Config().FindMonsterConfig(11, 4), nullptr);  // the empty piece after "5;" added nothing

  const MonsterConfig* seven = Config().FindMonsterConfig(11, 7);  // a plain number is a one-element list
  ASSERT_NE(seven, nullptr);
  // A number of the wrong kind costs only its own field: HP falls back to 0, ATK of the same row
  // is still read and the load succeeds. A missing "hp" key, in contrast, fails the whole load.
  EXPECT_EQ(seven->HP, 0);  // 12.5 is no long
  EXPECT_EQ(seven->ATK, 30);

  // Monster ids are looked up within a map: id 3 exists in map 11 but not in map 12. In the next
  // call 99 is a map without monsters, not the boss id.
  EXPECT_EQ(Config().FindMonsterConfig(12, 3), nullptr);
  EXPECT_EQ(Config().FindMonsterConfig(99, 3), nullptr);
}

TEST_F(ConfigCtlTest, BossIsMonster99OfItsMap) {
  ASSERT_NE(Config().FindBossConfig(12), nullptr);
  EXPECT_EQ(Config().FindBossConfig(12)->Name, "山贼头目");
  // Compares addresses, so the boss must be the very record stored among the monsters, not a copy
  // with equal fields.
  EXPECT_EQ(Config().FindBossConfig(12), Config().FindMonsterConfig(12, ConfigCtl::C_BOSS_ID));
  // Map 11 has monsters but no boss, which gives null just as a map without monsters does.
  EXPECT_EQ(Config().FindBossConfig(11), nullptr);
  EXPECT_EQ(Config().FindBossConfig(5), nullptr);
}

// The argument is the "id" cell, not a position. The table has two rows, with ids 1 and 3, so 3 is
// found although it exceeds the row count, and 2 falls in the gap.
TEST_F(ConfigCtlTest, PortraitsById) {
  ASSERT_NE(Config().FindMonsterDisplayConfig(3), nullptr);
  EXPECT_EQ(Config().FindMonsterDisplayConfig(3)->Icon, "portrait_3");
  EXPECT_EQ(Config().FindMonsterDisplayConfig(2), nullptr);
}

// The first argument of FindLevelConfig is the level number, counted from 1, and the second is a
// position within that level, counted from 0. The table holds sub-level 11, then a row of level 2,
// then 12; grouping by level leaves 11 and 12 at positions 0 and 1 of level 1.
TEST_F(ConfigCtlTest, SubLevelsGoByPositionInTableOrder) {
  const std::vector<LevelConfig>* one = Config().FindLevelConfigs(1);
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(one->size(), 2u);
  EXPECT_EQ((*one)[0].Id, 11);
  EXPECT_EQ((*one)[1].Id, 12);                            // a level-2 row sat between them in the table
  EXPECT_EQ(Config().FindLevelConfig(1, 1), &(*one)[1]);  // the held list itself

  const LevelConfig* first = Config().FindLevelConfig(1, 0);
  ASSERT_NE(first, nullptr);
  // Position 0 holds the sub-level numbered 1. The loader enforces that pairing by rejecting
  // "small" numbers that are repeated or out of order within a level.
  EXPECT_EQ(first->LevelIndex, 1);
  EXPECT_EQ(first->SubLevelIndex, 1);
  EXPECT_EQ(first->LevelName, "林间小径");
  EXPECT_EQ(first->Type, LevelType::Normal);
  EXPECT_EQ(first->PassReward, 100);
  EXPECT_EQ(first->AdMultiple, 2);
  EXPECT_TRUE(first->IsShowAD);
  EXPECT_EQ(first->MapAssetName, "map_1_1");
  EXPECT_EQ(first->MapStyle, 1);
  EXPECT_FALSE(Config().FindLevelConfig(1, 1)->IsShowAD);  // "advertisement" 2 is not 1
  EXPECT_EQ(Config().FindLevelConfig(1, 1)->Type, LevelType::Boss);
  EXPECT_EQ(Config().FindLevelConfig(2, 0)->Type, LevelType::Skill);

  EXPECT_EQ(Config().FindLevelConfig(1, 2), nullptr);  // position equal to the count
  EXPECT_EQ(Config().FindLevelConfig(1, -1), nullptr);
  EXPECT_EQ(Config().FindLevelConfig(9, 0), nullptr);
  // An unknown level gives a null list rather than an empty one, so callers have to test the
  // pointer before using the list.
  EXPECT_EQ(Config().FindLevelConfigs(9), nullptr);
  EXPECT_EQ(Config().GetMaxLevelIndex(), 2);
}

// Both ids come from one "prop" row, so each reward carries the same values and only the lookup id
// differs.
TEST_F(ConfigCtlTest, PropRewardsOnePerListedId) {
  for (int id : {1, 2}) {
    const LevelPropReward* reward = Config().FindLevelPropReward(11, id);
    ASSERT_NE(reward, nullptr) << id;
    EXPECT_EQ(reward->DisplayId, 1);
    EXPECT_EQ(reward->Type, 1);
    EXPECT_EQ(reward->Name, "木宝箱");
    EXPECT_EQ(reward->Data, 50);
  }
  // Id 1 is used again in map 12 with its own data, 200 against 50, which shows that the map is
  // part of the key.
  EXPECT_EQ(Config().FindLevelPropReward(12, 1)->Data, 200);
  EXPECT_EQ(Config().FindLevelPropReward(12, 2), nullptr);
  EXPECT_EQ(Config().FindLevelPropReward(13, 1), nullptr);
}

TEST_F(ConfigCtlTest, BuffsReadPercentagesAsFractionsAndIntegersAsFloats) {
  const LevelSkill* poison = Config().FindLevelSkillConfig(GameSkillType::VilePoisons);
  ASSERT_NE(poison, nullptr);
  const LevelBuff* buff = poison->GetBuff(1);
  ASSERT_NE(buff, nullptr);
  EXPECT_EQ(buff->Id, 1);
  EXPECT_EQ(buff->Type, GameBuffType::DEBUFF);
  EXPECT_EQ(buff->EffectType, GameBuffEffectType::DamageFromAttacker);
  EXPECT_EQ(buff->Name, "剧毒");
  EXPECT_EQ(buff->EffectAssetName, "p_buff_poison");
  EXPECT_FLOAT_EQ(buff->Value, 0.25f);
  EXPECT_EQ(buff->Duration, 2.0f);  // an integer cell read as float
  EXPECT_EQ(buff->Interval, 1.0f);

  // Skills and innates share the one record of a buff.
  const LevelSkill* backstab = Config().FindLevelSkillConfig(GameSkillType::Backstab);
  // Compared by address: level 3 of Backstab and level 1 of VilePoisons must point at one record,
  // and a copy per skill would fail here. Editing a buff through one skill would therefore change
  // it for the other.
  EXPECT_EQ(backstab->GetBuff(3), buff);
  EXPECT_EQ(Config().FindInnateConfig(2)->Buff->Name, "狂热");
}

TEST_F(ConfigCtlTest, BuffCloneIsAnIndependentCopy) {
  // A borrowed pointer that takes no share of ownership, so the tables must not be reloaded while
  // it is in use.
  const LevelBuff* shared = Config().FindInnateConfig(2)->Buff.get();
  LevelBuff copy = shared->Clone();
  EXPECT_EQ(copy.Id, shared->Id);
  EXPECT_EQ(copy.Type, shared->Type);
  EXPECT_EQ(copy.Name, shared->Name);
  EXPECT_EQ(copy.EffectAssetName, shared->EffectAssetName);
  EXPECT_EQ(copy.EffectType, shared->EffectType);
  EXPECT_EQ(copy.Duration, shared->Duration);
  EXPECT_EQ(copy.Interval, shared->Interval);
  EXPECT_EQ(copy.Value, shared->Value);
  // Writes a value unlike the loaded 0.10; if Clone returned something tied to the table record,
  // the next check would read 0.75.
  copy.Value = 0.75f;
  EXPECT_FLOAT_EQ(shared->Value, 0.10f);
}

// Three of the five "skill" rows share this type and are gathered into one LevelSkill. Descriptive
// texts are kept from the first of them, EffectAssetName is overwritten until the last, and values
// and buffs are filed under each row's level.
TEST_F(ConfigCtlTest, SkillRowsFirstRowTextsLastRowEffectValuesAndBuffsByLevel) {
  const LevelSkill* backstab = Config().FindLevelSkillConfig(GameSkillType::Backstab);
  ASSERT_NE(backstab, nullptr);
  EXPECT_EQ(backstab->Type, GameSkillType::Backstab);
  EXPECT_EQ(backstab->Icon, "skill_6");
  EXPECT_EQ(backstab->SmallIcon, "skill_6_s");
  EXPECT_EQ(backstab->Desc, "造成{0}额外伤害");
  EXPECT_EQ(backstab->AudioName, "beici");
  EXPECT_EQ(backstab->EffectAssetName, "p_backstab");  // the last row of the kind

  // Values is keyed by level, so its size is the number of levels that have a row, and a level
  // without one gives null from GetValue.
  ASSERT_EQ(backstab->Values.size(), 3u);
  EXPECT_EQ(backstab->GetValue(1)->Name, "背刺 I");
  EXPECT_FLOAT_EQ(backstab->GetValue(1)->Value, 0.15f);
  EXPECT_FLOAT_EQ(backstab->GetValue(2)->Value, 0.25f);
  EXPECT_EQ(backstab->GetValue(3)->Name, "背刺 III");  // the level comes from the row, not its place
  EXPECT_FLOAT_EQ(backstab->GetValue(3)->Value, 0.35f);
  EXPECT_EQ(backstab->GetValue(4), nullptr);
  // Only the level-3 row names a buff.
  EXPECT_EQ(backstab->GetBuff(1), nullptr);
  EXPECT_EQ(backstab->GetBuff(2), nullptr);
  EXPECT_NE(backstab->GetBuff(3), nullptr);
}

TEST_F(ConfigCtlTest, ShadowstepValueIsAWholeCount) {
  const LevelSkill* shadowstep = Config().FindLevelSkillConfig(GameSkillType::Shadowstep);
  ASSERT_NE(shadowstep, nullptr);
  // Checked with EXPECT_EQ because 5 is exact in a float. GetDesc prints it as a bare count, while
  // the 0.15 of Backstab below is shown as 15%.
  EXPECT_EQ(shadowstep->GetValue(1)->Value, 5.0f);
  EXPECT_EQ(shadowstep->GetDesc(1), "连续斩杀<color=#bd2c2c>5</color>名敌人");
  EXPECT_EQ(Config().FindLevelSkillConfig(GameSkillType::Backstab)->GetDesc(1),
            "造成<color=#bd2c2c>15%</color>额外伤害");
  // A skill type without rows has no LevelSkill, so the lookup is null instead of an empty skill.
  EXPECT_EQ(Config().FindLevelSkillConfig(GameSkillType::Thriller), nullptr);
}

// GetInnateConfigs keeps the order of the rows, here ids 3, 1, 2, because the running totals make
// sense only in that order.
TEST_F(ConfigCtlTest, InnatesKeepTableOrderAndRunningWeightTotals) {
  const std::vector<const PlayerInnate*> innates = Config().GetInnateConfigs();
  ASSERT_EQ(innates.size(), 3u);
  EXPECT_EQ(innates[0]->Id, 3);
  EXPECT_EQ(innates[1]->Id, 1);
  EXPECT_EQ(innates[2]->Id, 2);
  // Probability no longer holds the row's weight but the sum up to and including that row: weights
  // 50, 30 and 20 become 50, 50 + 30 = 80 and 80 + 20 = 100. The last sum is what
  // GetInnateMaxProbability returns.
  EXPECT_EQ(innates[0]->Probability, 50);
  EXPECT_EQ(innates[1]->Probability, 80);
  EXPECT_EQ(innates[2]->Probability, 100);
  EXPECT_EQ(Config().GetInnateMaxProbability(), 100);
  EXPECT_EQ(Config().FindInnateConfig(1), innates[1]);
  EXPECT_EQ(Config().FindInnateConfig(4), nullptr);

  const PlayerInnate* speed = Config().FindInnateConfig(3);
  EXPECT_EQ(speed->Name, "迅捷");
  EXPECT_EQ(speed->MaxLevel, 10);
  EXPECT_EQ(speed->Quality, InnateQuality::Normal);
  EXPECT_EQ(speed->Icon, "innate_3");
  EXPECT_EQ(speed->vType, ValueType::Percent);
  EXPECT_FLOAT_EQ(speed->BasicValue, 0.1f);  // percent values are stored as fractions
  EXPECT_FLOAT_EQ(speed->ValueStep, 0.05f);
  // An innate may go without a buff, and Buff is then null. The "buff" key itself must still be
  // present, since a row lacking it is rejected.
  EXPECT_EQ(speed->Buff, nullptr);

  const PlayerInnate* atk = Config().FindInnateConfig(1);
  EXPECT_EQ(atk->vType, ValueType::Fixed);
  EXPECT_EQ(atk->BasicValue, 1.0f);  // fixed values are kept as written
  EXPECT_EQ(atk->ValueStep, 0.5f);
  EXPECT_EQ(atk->Quality, InnateQuality::HighLevel);
}

// The table has three costs at positions 0 to 2. Position 3, equal to the count, and a negative
// position both give -1, so callers must test for -1 before using the result as a price.
TEST_F(ConfigCtlTest, InnateCostsByPositionWithMinusOneWhenBoughtOut) {
  EXPECT_EQ(Config().FindInnateConsume(0), 100);
  EXPECT_EQ(Config().FindInnateConsume(2), 300);
  EXPECT_EQ(Config().FindInnateConsume(3), -1);
  EXPECT_EQ(Config().FindInnateConsume(-1), -1);
}

// Each case lists raw weights and the running totals expected from them. In the second, 0, 10, 0,
// 5 gives 0, 10, 10, 15, so a zero-weight entry ends where the one before it ended. The last case
// reaches exactly 2147483647, the largest 32-bit value, which must still load.
TEST_F(ConfigCtlTest, InnateWeightRanges) {
  struct Case {
    std::vector<int> weights;
    std::vector<int> bounds;
  } cases[] = {
      {{50, 30, 20}, {50, 80, 100}},
      {{0, 10, 0, 5}, {0, 10, 10, 15}},  // a zero weight gives an empty slice
      {{7}, {7}},
      {{2147483646, 1}, {2147483646, 2147483647}},
  };
  for (const Case& c : cases) {
    json document = test::SmallConfigDocument();
    // A copy, not a reference, because the next statement replaces the array it is taken from. It
    // supplies the other cells a talent row must have.
    json row = document["talent"][0];
    document["talent"] = json::array();
    for (size_t i = 0; i < c.weights.size(); ++i) {
      // Ids have to differ from row to row, as a repeated innate id would make the load fail
      // before the weights could be compared.
      row["id"] = static_cast<int>(i) + 1;
      row["probability"] = c.weights[i];
      document["talent"].push_back(row);
    }
    const ConfigLoadResult result = Load(document);
    ASSERT_TRUE(result.Ok()) << result.Error->Message();
    const std::vector<const PlayerInnate*> innates = Config().GetInnateConfigs();
    ASSERT_EQ(innates.size(), c.bounds.size());
    for (size_t i = 0; i < innates.size(); ++i) EXPECT_EQ(innates[i]->Probability, c.bounds[i]) << i;
    EXPECT_EQ(Config().GetInnateMaxProbability(), c.bounds.back());
  }

  // A second read starts the range again at 0 rather than adding onto the first.
  ASSERT_TRUE(Load(test::SmallConfigDocument()).Ok());
  // If the total were carried over from the previous read, the bounds here would be 150, 180 and
  // 200 instead of 50, 80 and 100.
  ASSERT_TRUE(Load(test::SmallConfigDocument()).Ok());
  EXPECT_EQ(Config().GetInnateMaxProbability(), 100);
}

TEST_F(ConfigCtlTest, ConfigurationLoadedIsADebugMessageOnly) {
  std::vector<std::string> lines;
  // The message arrives as a string_view, so its text is copied into a string for inspection after
  // the load. The lambda refers to the local vector and must not stay installed once that vector
  // is gone.
  engine::Log::SetSink([&](char, std::string_view message) { lines.emplace_back(message); });
  ASSERT_TRUE(Load(test::SmallConfigDocument()).Ok());
  engine::Log::SetSink(nullptr);
  EXPECT_TRUE(lines.empty());  // Debug is dropped; a clean read writes nothing
}

// One broken thing per case; the reader must name where it is.
struct BrokenCase {
  const char* name;
  // Edits a fresh small document in place, so cases do not build on each other.
  std::function<void(json&)> breakIt;
  const char* table;
  // Index counted from 0, or -1 when the table as a whole is at fault. The message texts count
  // rows from 1, so row 1 here appears as row 2 there.
  int row;
  // Empty when the fault lies in the table or the row itself rather than in one cell.
  const char* key;
  const char* reason;  // a part of the message
};

// Adds nothing to the fixture; it gives these tests a suite name of their own while keeping SetUp
// and Load.
class ConfigBrokenDocumentTest : public ConfigCtlTest {};

// Duplicates are reported at the later row, and the reason names both. The repeat check comes
// before the order check: a second player row with level 1 is "defined twice", while level 3 there
// is "this row is level 2, found 3". Sub-level numbers are counted per level, so the third
// "guanqia" row is expected to be sub-level 2 of level 1, as the second row belongs to level 2.
TEST_F(ConfigBrokenDocumentTest, NamesTableRowAndKeyAndKeepsTheLoadedTables) {
  const BrokenCase cases[] = {
      {"missing table", [](json& d) { d.erase("buff"); }, "buff", -1, "", "missing"},
      {"null table", [](json& d) { d["prop"] = nullptr; }, "prop", -1, "", "not an array"},
      {"table as object", [](json& d) { d["skill"] = json::object(); }, "skill", -1, "", "not an array"},
      {"table as text", [](json& d) { d["talentCost"] = "100"; }, "talentCost", -1, "", "not an array"},
      {"row not an object", [](json& d) { d["xingxiang"][1] = 3; }, "xingxiang", 1, "", "not an object"},
      {"missing key", [](json& d) { d["guaiwu"][1].erase("hp"); }, "guaiwu", 1, "hp", "missing"},
      {"null key", [](json& d) { d["guaiwu"][2]["name"] = nullptr; }, "guaiwu", 2, "name", "null"},
      {"missing key on a later row of a skill", [](json& d) { d["skill"][3].erase("icon"); }, "skill", 3, "icon",
       "missing"},
      {"missing cost", [](json& d) { d["talentCost"][2].erase("cost"); }, "talentCost", 2, "cost", "missing"},
      {"missing innate buff", [](json& d) { d["talent"][0].erase("buff"); }, "talent", 0, "buff", "missing"},
      {"missing map style", [](json& d) { d["guanqia"][2].erase("style"); }, "guanqia", 2, "style", "missing"},
      {"text as object", [](json& d) { d["guanqia"][0]["map"] = json::object(); }, "guanqia", 0, "map",
       "expected text"},
      {"id-list piece not a number", [](json& d) { d["guaiwu"][0]["place"] = "3;x;5"; }, "guaiwu", 0, "place", "\"x\""},
      {"id-list piece with a fraction", [](json& d) { d["prop"][1]["id"] = "1.5"; }, "prop", 1, "id", "\"1.5\""},
      {"id list as boolean", [](json& d) { d["prop"][0]["id"] = true; }, "prop", 0, "id", "id list"},
      {"monster repeated in one row", [](json& d) { d["guaiwu"][0]["place"] = "3;3"; }, "guaiwu", 0, "place",
       "monster 3 of map 11 is listed twice in this row"},
      {"monster repeated across rows", [](json& d) { d["guaiwu"][1]["place"] = "5"; }, "guaiwu", 1, "place",
       "monster 5 of map 11 is defined twice, in rows 1 and 2"},
      {"player level repeated", [](json& d) { d["juese"][1]["level"] = 1; }, "juese", 1, "level",
       "player level 1 is defined twice, in rows 1 and 2"},
      {"player level out of order", [](json& d) { d["juese"][1]["level"] = 3; }, "juese", 1, "level",
       "this row is level 2, found 3"},
      {"player levels not from 1", [](json& d) { d["juese"][0]["level"] = 0; }, "juese", 0, "level",
       "this row is level 1, found 0"},
      {"portrait repeated", [](json& d) { d["xingxiang"][1]["id"] = 1; }, "xingxiang", 1, "id",
       "portrait 1 is defined twice, in rows 1 and 2"},
      {"buff repeated", [](json& d) { d["buff"][1]["id"] = 1; }, "buff", 1, "id",
       "buff 1 is defined twice, in rows 1 and 2"},
      {"skill level repeated", [](json& d) { d["skill"][2]["level"] = 1; }, "skill", 2, "level",
       "skill type 6 level 1 is defined twice, in rows 2 and 3"},
      {"sub-level repeated", [](json& d) { d["guanqia"][2]["id"] = 11; }, "guanqia", 2, "id",
       "sub-level 11 is defined twice, in rows 1 and 3"},
      {"sub-level number repeated", [](json& d) { d["guanqia"][2]["small"] = 1; }, "guanqia", 2, "small",
       "sub-level 1 of level 1 is defined twice, in rows 1 and 3"},
      {"sub-level number out of order", [](json& d) { d["guanqia"][2]["small"] = 3; }, "guanqia", 2, "small",
       "this row is sub-level 2 of level 1, found 3"},
      {"prop repeated",
       [](json& d) {
         // The appended row keeps the first row's map, 11. In its list "3;2" the id 3 is new but 2
         // is already taken by row 1, so a clash later in the list must be caught too.
         d["prop"].push_back(d["prop"][0]);
         d["prop"][2]["id"] = "3;2";
       },
       "prop", 2, "id", "prop 2 of map 11 is defined twice, in rows 1 and 3"},
      {"innate repeated", [](json& d) { d["talent"][2]["id"] = 3; }, "talent", 2, "id",
       "innate 3 is defined twice, in rows 1 and 3"},
      {"negative weight", [](json& d) { d["talent"][1]["probability"] = -5; }, "talent", 1, "probability", "negative"},
      {"weights past 32 bits",
       [](json& d) {
         // The first weight alone just fits; adding 1 would make 2147483648, past a 32-bit int.
         // The error therefore belongs to the second row.
         d["talent"][0]["probability"] = 2147483647;
         d["talent"][1]["probability"] = 1;
       },
       "talent", 1, "probability", "2147483647"},
  };
  // Asserts the starting state, so that the checks at the end of the loop prove the tables
  // survived rather than that they were never filled.
  ASSERT_TRUE(Load(test::SmallConfigDocument()).Ok());
  for (const BrokenCase& c : cases) {
    json document = test::SmallConfigDocument();
    c.breakIt(document);
    const ConfigLoadResult result = Load(document);
    // Stops the test if a broken document loads, because Error is dereferenced on the next line.
    ASSERT_FALSE(result.Ok()) << c.name;
    const ConfigError& error = *result.Error;
    EXPECT_EQ(error.FileName, "c_base.json") << c.name;
    EXPECT_EQ(error.Table, c.table) << c.name;
    EXPECT_EQ(error.Row, c.row) << c.name;
    EXPECT_EQ(error.Key, c.key) << c.name;
    EXPECT_NE(error.Reason.find(c.reason), std::string::npos) << c.name << ": " << error.Reason;

    // Nothing of the broken read is left behind: the small document's tables are all still there.
    EXPECT_EQ(Config().GetInnateMaxProbability(), 100) << c.name;
    EXPECT_EQ(Config().GetMaxLevelIndex(), 2) << c.name;
    // Monster 7 comes from the second "guaiwu" row, which some cases edit, so finding it shows
    // that the old row is still in place.
    EXPECT_NE(Config().FindMonsterConfig(11, 7), nullptr) << c.name;
    EXPECT_NE(Config().FindLevelSkillConfig(GameSkillType::VilePoisons), nullptr) << c.name;
    // This cost sits in the very row that the "missing cost" case damages, and it must still read
    // 300.
    EXPECT_EQ(Config().FindInnateConsume(2), 300) << c.name;
  }
}

TEST_F(ConfigBrokenDocumentTest, MessageNamesFileTableRowAndKeyForPeople) {
  json document = test::SmallConfigDocument();
  // The piece 7 is valid and x is not, so the message has to quote only the bad piece. Index 1 is
  // shown to people as "row 2 of 3".
  document["guaiwu"][1]["place"] = "7;x";
  const ConfigLoadResult result = Load(document);
  ASSERT_FALSE(result.Ok());
  EXPECT_EQ(result.Error->Message(),
            "c_base.json: table \"guaiwu\", row 2 of 3, key \"place\": the id-list piece \"x\" is not a decimal "
            "32-bit integer");

  document = test::SmallConfigDocument();
  // With the whole table gone there is no row or key to name, and the message goes straight from
  // the table to the reason.
  document.erase("talent");
  EXPECT_EQ(Load(document).Error->Message(), "c_base.json: table \"talent\": the table is missing");
}

TEST_F(ConfigBrokenDocumentTest, UnreadableDocumentsAreErrorsToo) {
  const ConfigLoadResult notJson = Config().LoadFromText("{\"juese\": [", "c_base.json");
  ASSERT_FALSE(notJson.Ok());
  // The text ends before a table could be read, so the error names none, even though "juese"
  // appears in it.
  EXPECT_EQ(notJson.Error->Table, "");
  EXPECT_NE(notJson.Error->Message().find("c_base.json: not valid JSON"), std::string::npos);

  const ConfigLoadResult array = Config().LoadFromText("[]", "other.json");
  ASSERT_FALSE(array.Ok());
  // rfind with start 0 can match only at the beginning, so this is a starts-with test. The text is
  // valid JSON but not an object with tables, and the label must be the one given in this call.
  EXPECT_EQ(array.Error->Message().rfind("other.json: ", 0), 0u);

  EXPECT_FALSE(Config().LoadFromText("", "c_base.json").Ok());

  // A number past the range of a double is a JSON error like any other, not an escaping exception.
  const ConfigLoadResult overflow = Config().LoadFromText(R"({"juese": [{"level": 1, "hp": 1e999}]})", "c_base.json");
  // nlohmann::json throws out_of_range here, not parse_error, so a handler for parse_error alone
  // would let it through.
  ASSERT_FALSE(overflow.Ok());
  EXPECT_NE(overflow.Error->Message().find("c_base.json: not valid JSON"), std::string::npos);
  EXPECT_NE(overflow.Error->Message().find("1e999"), std::string::npos) << overflow.Error->Message();
  // Still the total from SetUp: none of the failed reads above touched the tables.
  EXPECT_EQ(Config().GetInnateMaxProbability(), 100);
}

}  // namespace
}  // namespace tolvek
