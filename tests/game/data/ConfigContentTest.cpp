/*
 * Checks the shipped tuning data against rules the game depends on but a plain load does not
 * prove. Before each test the document is loaded into the shared ConfigCtl, and the tests then ask
 * it the way the game does, by level, map, monster, skill and innate number. They check that
 * numbering has no gaps, that references lead to existing rows, that values rise with level, and
 * that texts have their placeholders filled. A failure usually means that the data was edited, not
 * the code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/data/ConfigCtl.h"
#include "game/data/GameValueSource.h"

namespace tolvek {
namespace {

// The shipped tuning document, read by the same code as the game, against the rules the maps and screens rely on.
class ConfigContentTest : public ::testing::Test {
 protected:
  static std::string ReadContent(const std::string& relative) {
    // A file that cannot be opened gives an empty string here, so the failure shows up when the
    // text is parsed.
    std::ifstream file(std::string(TOLVEK_SOURCE_DIR) + "/content/config/" + relative, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  void SetUp() override {
    const ConfigLoadResult result = ConfigCtl::Instance().LoadFromText(ReadContent("c_base.json"), "c_base.json");
    // A fatal failure in SetUp keeps the test body from running, so no test works on a document
    // that did not load.
    ASSERT_TRUE(result.Ok()) << result.Error->Message();
  }

  const ConfigCtl& Config() const { return ConfigCtl::Instance(); }

  // Every sub-level in table order, level by level.
  std::vector<const LevelConfig*> AllSubLevels() const {
    std::vector<const LevelConfig*> all;
    for (int level = 1; level <= Config().GetMaxLevelIndex(); ++level) {
      if (const auto* list = Config().FindLevelConfigs(level)) {
        // The pointers lead into the lists ConfigCtl holds, not to copies.
        for (const LevelConfig& sub : *list) all.push_back(&sub);
      }
    }
    return all;
  }

  // The monsters of a map, probed over every id a map may give (1..98 and the boss).
  std::vector<const MonsterConfig*> MonstersOf(int mapId) const {
    std::vector<const MonsterConfig*> monsters;
    // Probing in rising order puts the monsters in id order with the boss last, as it has the
    // highest id; the numbering check below relies on that.
    for (int id = 1; id <= ConfigCtl::C_BOSS_ID; ++id) {
      if (const MonsterConfig* m = Config().FindMonsterConfig(mapId, id)) monsters.push_back(m);
    }
    return monsters;
  }

  static bool HasNonAscii(const std::string& text) {
    // In UTF-8 every byte of a non-ASCII character is 0x80 or above. The cast is needed because
    // char may be signed: byte 0xE5 would then be negative and never reach 0x80.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  }
};

TEST_F(ConfigContentTest, ManifestFilesTheDocumentUnderItsKey) {
  const nlohmann::json manifest = nlohmann::json::parse(ReadContent("manifest.json"));
  ASSERT_TRUE(manifest.is_array());
  // Fatal, since the lines below index entry 0; it also proves that nothing else is listed.
  ASSERT_EQ(manifest.size(), 1u);
  EXPECT_EQ(manifest[0]["key"], "c_base");
  EXPECT_EQ(manifest[0]["kind"], "json");
  EXPECT_EQ(manifest[0]["path"], "c_base.json");
}

TEST_F(ConfigContentTest, FourLevelsOfThreeToFiveSubLevelsNumberedByPosition) {
  // Fatal, because the loop below takes four levels for granted.
  ASSERT_EQ(Config().GetMaxLevelIndex(), 4);
  for (int level = 1; level <= 4; ++level) {
    const std::vector<LevelConfig>* list = Config().FindLevelConfigs(level);
    ASSERT_NE(list, nullptr) << "level " << level;  // indexes run 1..4 without gaps
    EXPECT_GE(list->size(), 3u) << "level " << level;
    EXPECT_LE(list->size(), 5u) << "level " << level;
    int skillMaps = 0;
    for (size_t pos = 0; pos < list->size(); ++pos) {
      const LevelConfig& sub = (*list)[pos];
      EXPECT_EQ(sub.LevelIndex, level);
      EXPECT_EQ(sub.SubLevelIndex, static_cast<int>(pos) + 1) << sub.Id;
      // Both numbers count from 1: the third sub-level of level 2 must name "map_2_3".
      EXPECT_EQ(sub.MapAssetName, "map_" + std::to_string(level) + "_" + std::to_string(pos + 1)) << sub.Id;
      EXPECT_TRUE(HasNonAscii(sub.LevelName)) << sub.Id;
      EXPECT_GT(sub.PassReward, 0) << sub.Id;
      // A multiple of 1 would make the advert's reward the same as the plain one.
      EXPECT_GE(sub.AdMultiple, 2) << sub.Id;
      const bool last = pos + 1 == list->size();
      // The boss ends the level, and only there.
      EXPECT_EQ(sub.Type == LevelType::Boss, last) << sub.Id;
      // The comparison works both ways: the last map must have a boss row, and a boss row on any
      // earlier map fails too.
      EXPECT_EQ(Config().FindBossConfig(sub.Id) != nullptr, last) << sub.Id;
      if (sub.Type == LevelType::Skill) ++skillMaps;
    }
    EXPECT_GE(skillMaps, 1) << "level " << level;
  }
  // Compares pointers: the rookie level is not a list of its own but leads to that of level 1.
  EXPECT_EQ(Config().FindLevelConfigs(ConfigCtl::C_ROOKIE_LEVEL_ID), Config().FindLevelConfigs(1));
}

TEST_F(ConfigContentTest, MapsUseAllFourStylesAndTwoOrThreeEntryAdverts) {
  std::set<int> styles;
  // Collects ids across all levels, because monsters and chests are looked up by map id alone and
  // a repeat would mix two maps.
  std::set<int> ids;
  int adverts = 0;
  for (const LevelConfig* sub : AllSubLevels()) {
    EXPECT_GE(sub->MapStyle, 1) << sub->Id;
    EXPECT_LE(sub->MapStyle, 4) << sub->Id;
    // insert() reports false in second when the id was already there.
    EXPECT_TRUE(ids.insert(sub->Id).second) << sub->Id;
    styles.insert(sub->MapStyle);
    if (sub->IsShowAD) ++adverts;
  }
  // The range checks above allow a style to go unused; comparing the whole set does not.
  EXPECT_EQ(styles, (std::set<int>{1, 2, 3, 4}));
  EXPECT_GE(adverts, 2);
  EXPECT_LE(adverts, 3);
}

TEST_F(ConfigContentTest, EveryMapHasThreeToTenMonstersWithPortraits) {
  for (const LevelConfig* sub : AllSubLevels()) {
    // The count includes the boss on maps that have one.
    const std::vector<const MonsterConfig*> monsters = MonstersOf(sub->Id);
    EXPECT_GE(monsters.size(), 3u) << sub->MapAssetName;
    EXPECT_LE(monsters.size(), 10u) << sub->MapAssetName;
    for (const MonsterConfig* m : monsters) {
      EXPECT_EQ(m->MapId, sub->Id);
      EXPECT_GT(m->HP, 0) << sub->MapAssetName << " monster " << m->Id;
      EXPECT_GT(m->ATK, 0) << sub->MapAssetName << " monster " << m->Id;
      EXPECT_GT(m->KillReward, 0) << sub->MapAssetName << " monster " << m->Id;
      EXPECT_TRUE(HasNonAscii(m->Name)) << sub->MapAssetName << " monster " << m->Id;
      // Several monsters may share a portrait, so the icon name follows the display id and not the
      // monster's own.
      const MonsterDisplay* portrait = Config().FindMonsterDisplayConfig(m->DisplayId);
      ASSERT_NE(portrait, nullptr) << sub->MapAssetName << " monster " << m->Id;
      EXPECT_EQ(portrait->Icon, "portrait_" + std::to_string(m->DisplayId));
    }
    // Ordinary monsters are numbered 1..n so the maps can name them in order.
    for (size_t i = 0; i < monsters.size(); ++i) {
      // Ids 1, 2, 3 and the boss pass. Ids 1, 2, 4 fail, as position 2 expects 3. The boss keeps
      // its fixed id and is left out.
      if (monsters[i]->Id != ConfigCtl::C_BOSS_ID) {
        EXPECT_EQ(monsters[i]->Id, static_cast<int>(i) + 1);
      }
    }
  }
}

TEST_F(ConfigContentTest, MonstersGrowStrongerAndRicherFromLevelToLevel) {
  struct Totals {
    double hp = 0, atk = 0, reward = 0;
    int count = 0;
  };
  // Five slots so that levels 1 to 4 can be used as indexes directly; slot 0 stays empty.
  std::vector<Totals> ordinary(5);
  std::vector<const MonsterConfig*> bosses(5, nullptr);
  for (const LevelConfig* sub : AllSubLevels()) {
    for (const MonsterConfig* m : MonstersOf(sub->Id)) {
      // Bosses are kept apart, as their values would otherwise be mixed into the averages of the
      // ordinary monsters.
      if (m->Id == ConfigCtl::C_BOSS_ID) {
        bosses[static_cast<size_t>(sub->LevelIndex)] = m;
        continue;
      }
      Totals& t = ordinary[static_cast<size_t>(sub->LevelIndex)];
      t.hp += static_cast<double>(m->HP);
      t.atk += static_cast<double>(m->ATK);
      t.reward += static_cast<double>(m->KillReward);
      ++t.count;
    }
  }
  for (size_t level = 2; level <= 4; ++level) {
    const Totals& prev = ordinary[level - 1];
    const Totals& cur = ordinary[level];
    // Keeps the averages below from dividing by zero.
    ASSERT_GT(prev.count, 0);
    ASSERT_GT(cur.count, 0);
    // Averages are compared and not sums, since levels differ in their number of monsters and a
    // longer level would look stronger by size alone.
    EXPECT_GT(cur.hp / cur.count, prev.hp / prev.count) << "level " << level;
    EXPECT_GT(cur.atk / cur.count, prev.atk / prev.count) << "level " << level;
    EXPECT_GT(cur.reward / cur.count, prev.reward / prev.count) << "level " << level;
    ASSERT_NE(bosses[level], nullptr);
    ASSERT_NE(bosses[level - 1], nullptr);
    EXPECT_GT(bosses[level]->HP, bosses[level - 1]->HP) << "level " << level;
    EXPECT_GT(bosses[level]->ATK, bosses[level - 1]->ATK) << "level " << level;
    EXPECT_GT(bosses[level]->KillReward, bosses[level - 1]->KillReward) << "level " << level;
  }
}

TEST_F(ConfigContentTest, ChestsOfEveryMapAreNumberedFromOne) {
  for (const LevelConfig* sub : AllSubLevels()) {
    // Counts upwards from id 1 and stops at the first id that is missing.
    int count = 0;
    while (Config().FindLevelPropReward(sub->Id, count + 1)) ++count;
    EXPECT_GE(count, 1) << sub->MapAssetName;
    // Looks for chests beyond a gap. With ids 1, 2 and 4 the count stops at 2, id 3 is known to be
    // missing, and the search from 4 to 20 finds the stray one.
    for (int id = count + 2; id <= 20; ++id) {
      EXPECT_EQ(Config().FindLevelPropReward(sub->Id, id), nullptr) << sub->MapAssetName << " prop " << id;
    }
    for (int id = 1; id <= count; ++id) {
      const LevelPropReward* reward = Config().FindLevelPropReward(sub->Id, id);
      // No null check is needed, since the counting loop has already found each of these ids.
      EXPECT_GT(reward->Data, 0) << sub->MapAssetName << " prop " << id;
      EXPECT_GE(reward->DisplayId, 1);
      EXPECT_LE(reward->DisplayId, 3);  // the three chest models
      EXPECT_TRUE(HasNonAscii(reward->Name));
    }
    EXPECT_EQ(Config().FindLevelPropReward(sub->Id, 0), nullptr);
  }
}

TEST_F(ConfigContentTest, PlayerBaseRowIsUsable) {
  // The base values are in the row with key 0, so that row has to exist.
  const PlayerConfig* base = Config().FindPlayerConfig(0);
  ASSERT_NE(base, nullptr);
  EXPECT_GT(base->HP, 0);
  EXPECT_GT(base->ATK, 0);
}

TEST_F(ConfigContentTest, EveryOfferableSkillHasFiveLevelsWithDescriptions) {
  const GameSkillType offerable[] = {
      GameSkillType::Backstab,  GameSkillType::Shadowstep, GameSkillType::VilePoisons, GameSkillType::LightningStrike,
      GameSkillType::DeathMark, GameSkillType::Dissever,   GameSkillType::ClawAttack,  GameSkillType::Thriller,
  };
  // Passive skills must meet the same rules as the offerable ones, so both lists are joined and
  // checked together.
  const GameSkillType passive[] = {GameSkillType::AmbushDMGBoost, GameSkillType::PhysicalStrengthBoost};
  std::vector<GameSkillType> all(std::begin(offerable), std::end(offerable));
  all.insert(all.end(), std::begin(passive), std::end(passive));

  for (const GameSkillType type : all) {
    const int t = static_cast<int>(type);
    const LevelSkill* skill = Config().FindLevelSkillConfig(type);
    ASSERT_NE(skill, nullptr) << "skill type " << t;
    // Icon names are built from the skill's number, so the enum values and the sprite names have
    // to stay in step.
    EXPECT_EQ(skill->Icon, "skill_" + std::to_string(t));
    EXPECT_EQ(skill->SmallIcon, "skill_" + std::to_string(t) + "_s");
    ASSERT_EQ(skill->Values.size(), 5u) << "skill type " << t;

    // These three describe their buff to the player as well, so their text needs a second
    // placeholder. Dissever also has a buff, but its text shows only the main value.
    const bool showsBuffToo =
        type == GameSkillType::VilePoisons || type == GameSkillType::DeathMark || type == GameSkillType::ClawAttack;
    const bool needsBuff = showsBuffToo || type == GameSkillType::Dissever;
    EXPECT_NE(skill->Desc.find("{0}"), std::string::npos) << "skill type " << t;
    // Works both ways: a text with "{1}" on a skill outside the three fails as well.
    EXPECT_EQ(skill->Desc.find("{1}") != std::string::npos, showsBuffToo) << "skill type " << t;
    EXPECT_TRUE(HasNonAscii(skill->Desc)) << "skill type " << t;

    // Starting from 0 makes the first level prove a positive value; each later level must then
    // exceed the one before.
    float previous = 0.f;
    for (int level = 1; level <= 5; ++level) {
      const LevelSkillValue* value = skill->GetValue(level);
      ASSERT_NE(value, nullptr) << "skill type " << t << " level " << level;
      EXPECT_TRUE(HasNonAscii(value->Name)) << "skill type " << t << " level " << level;
      EXPECT_GT(value->Value, previous) << "skill type " << t << " level " << level;  // each level is stronger
      previous = value->Value;
      if (type == GameSkillType::Shadowstep) {
        // Shadowstep's value is the level number itself, 1 to 5, and small whole numbers are exact
        // as floats.
        EXPECT_EQ(value->Value, static_cast<float>(level));
      }
      if (needsBuff) {
        const LevelBuff* buff = skill->GetBuff(level);
        ASSERT_NE(buff, nullptr) << "skill type " << t << " level " << level;
        EXPECT_EQ(buff->Type, GameBuffType::DEBUFF);  // skill buffs land on monsters
        EXPECT_GT(buff->Value, 0.f);
        EXPECT_GT(buff->Duration, 0.f);
      }
      const std::string desc = skill->GetDesc(level);
      EXPECT_FALSE(desc.empty()) << "skill type " << t << " level " << level;
      // A brace left in the finished text means that a placeholder was not replaced.
      EXPECT_EQ(desc.find('{'), std::string::npos) << desc;
      // Filled-in values are coloured, so the tag shows that a number was really put in.
      EXPECT_NE(desc.find("<color=#bd2c2c>"), std::string::npos) << desc;
    }
  }
}

TEST_F(ConfigContentTest, TwelveInnatesOneForEachPurpose) {
  const std::vector<const PlayerInnate*> innates = Config().GetInnateConfigs();
  ASSERT_EQ(innates.size(), 12u);
  // Probability holds running upper bounds, not separate shares. An innate's share is its bound
  // less the one before: bounds of 10 and then 25 leave 15 for the second, while 25 and 25 would
  // leave it none.
  int previousBound = 0;
  for (size_t i = 0; i < innates.size(); ++i) {
    const PlayerInnate* innate = innates[i];
    EXPECT_EQ(innate->Id, static_cast<int>(i) + 1);  // the upgrade screen's cell k is innate k
    EXPECT_TRUE(HasNonAscii(innate->Name)) << innate->Id;
    EXPECT_EQ(innate->Icon, "innate_" + std::to_string(innate->Id));
    EXPECT_GE(static_cast<int>(innate->Quality), 1);
    EXPECT_LE(static_cast<int>(innate->Quality), 3);
    EXPECT_GE(innate->MaxLevel, 1) << innate->Id;
    EXPECT_GT(innate->Probability, previousBound) << innate->Id;  // every innate can be drawn
    previousBound = innate->Probability;
    EXPECT_TRUE(innate->vType == ValueType::Fixed || innate->vType == ValueType::Percent) << innate->Id;
    EXPECT_GT(innate->BasicValue, 0.f) << innate->Id;
    // A step of 0 is allowed, so an innate may keep the same value at every level.
    EXPECT_GE(innate->ValueStep, 0.f) << innate->Id;
    EXPECT_NE(innate->Desc.find("{0}"), std::string::npos) << innate->Id;
    // Every level is tried, because the text is built from that level's value.
    for (int level = 1; level <= innate->MaxLevel; ++level) {
      const std::string desc = innate->GetDesc(level);
      EXPECT_EQ(desc.find('{'), std::string::npos) << desc;
      EXPECT_NE(desc.find("<color=#bd2c2c>"), std::string::npos) << desc;
    }
  }
  // The last bound is also the upper limit of the whole draw.
  EXPECT_EQ(Config().GetInnateMaxProbability(), previousBound);

  auto top = [&](GameValueSource source) {
    // The number of a GameValueSource doubles as the id of the innate that feeds it, so
    // renumbering either side breaks the lookup.
    const PlayerInnate* innate = Config().FindInnateConfig(static_cast<int>(source));
    return innate->GetValue(innate->MaxLevel);
  };
  auto type = [&](GameValueSource source) { return Config().FindInnateConfig(static_cast<int>(source))->vType; };
  // Reductions are applied as x (1 - p): at the top level they must still leave something.
  for (GameValueSource reduce : {GameValueSource::ReduceDamage, GameValueSource::ReducePhysicalStrengthConsume}) {
    EXPECT_EQ(type(reduce), ValueType::Percent);
    // With a top value of 0.4, damage of 100 would still be 60; at 1 or above nothing would be
    // left.
    EXPECT_LT(top(reduce), 0.5f);
  }
  // The revive restores a share of the maximum health.
  EXPECT_EQ(type(GameValueSource::Athanasy), ValueType::Percent);
  // A value of 1 restores full health, so more than that would exceed the maximum.
  EXPECT_LE(top(GameValueSource::Athanasy), 1.f);
  // The two buff innates put a damage boost on the player; their value becomes the buff's Value, a fraction.
  for (GameValueSource buffed : {GameValueSource::BoostCloseSneakingDamage, GameValueSource::BoostComboKillDamage}) {
    const PlayerInnate* innate = Config().FindInnateConfig(static_cast<int>(buffed));
    // Fatal, since the buff's fields are read on the next lines.
    ASSERT_NE(innate->Buff, nullptr) << static_cast<int>(buffed);
    EXPECT_EQ(innate->Buff->Type, GameBuffType::BUFF);
    EXPECT_EQ(innate->Buff->EffectType, GameBuffEffectType::DamageBoost);
    EXPECT_GT(innate->Buff->Duration, 0.f);
    EXPECT_EQ(innate->vType, ValueType::Percent);
    EXPECT_LE(top(buffed), 1.f);
  }
  for (const PlayerInnate* innate : innates) {
    const bool buffed = innate->Id == static_cast<int>(GameValueSource::BoostCloseSneakingDamage) ||
                        innate->Id == static_cast<int>(GameValueSource::BoostComboKillDamage);
    // Holds in both directions, so a buff given to one of the other ten innates fails as well.
    EXPECT_EQ(innate->Buff != nullptr, buffed) << innate->Id;
  }
}

TEST_F(ConfigContentTest, InnatePricesRiseAndCoverEveryUpgrade) {
  int count = 0;
  int previous = 0;
  // The price is looked up by a number that starts at 0, and -1 marks the end of the list.
  while (Config().FindInnateConsume(count) != -1) {
    // The comparison starts from 0, so the first price has to be positive and each later one
    // strictly higher.
    EXPECT_GT(Config().FindInnateConsume(count), previous) << count;
    previous = Config().FindInnateConsume(count);
    ++count;
  }
  EXPECT_GE(count, 60);
  int upgrades = 0;
  // Each level of each innate is bought once, so the sum of the maximum levels is the greatest
  // number of purchases. Twelve innates of 5 levels, for example, would need 60 prices, numbered 0
  // to 59.
  for (const PlayerInnate* innate : Config().GetInnateConfigs()) upgrades += innate->MaxLevel;
  EXPECT_GE(count, upgrades);  // buying every innate to its maximum never runs past the price list
}

}  // namespace
}  // namespace tolvek
