/*
 * Checks how the player's health and attack are built from the configured base values, the owned
 * innates and a saved fight record, and how boosts, heals and resets change them. The tests work
 * on singletons: configuration in ConfigCtl, owned innates and the saved record in DataCtl, the
 * resulting numbers in GamePlayerAttr. A test therefore loads the configuration and sets the
 * innates before it asks for a calculation. The fixture clears the player data before and after
 * each test so that nothing leaks into the next one. The last two tests cover GameInnateManager,
 * which arms the revive and builds buffs from innates.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "PlayerDataSupport.h"
#include "game/actors/GameBuff.h"
#include "game/actors/GameInnateManager.h"
#include "game/actors/GamePlayerAttr.h"
#include "game/actors/GameValueManager.h"

namespace tolvek {
namespace {

using actortest::ClearPlayerData;
using actortest::LoadConfigWithInnates;
using actortest::Talent;

class PlayerAttrTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearPlayerData(); }
  void TearDown() override { ClearPlayerData(); }
  // Appends without looking for an existing entry, so a test that changes a level must clear the
  // list first.
  void Own(int id, int level) { DataCtl::Instance().Innates.push_back(Innate{id, level}); }
};

TEST_F(PlayerAttrTest, InnateValuesByLevelAndType) {
  // The arguments are id, value type (1 fixed, 2 percent), value at level 1 and gain per further
  // level. Innate 3 at level 3 gives 10 + 2 x 5 = 20 %, returned as 0.20; innate 10 at level 4
  // gives 0.5 + 3 x 0.5 = 2.
  LoadConfigWithInnates({Talent(3, 2, 10, 5), Talent(10, 1, 0.5f, 0.5f)});
  struct Case {
    int level;
    GameValueSource source;
    ValueType type;
    float value;
  };
  const std::vector<Case> cases = {
      {1, GameValueSource::BoostSpeed, ValueType::Percent, 0.10f},
      {3, GameValueSource::BoostSpeed, ValueType::Percent, 0.20f},
      {3, GameValueSource::BoostSpeed, ValueType::Fixed, 0.f},  // the other type gives 0
      {4, GameValueSource::BoostForceSneakingDuration, ValueType::Fixed, 2.f},
      {1, GameValueSource::BoostHp, ValueType::Percent, 0.f},  // not owned
  };
  for (const Case& c : cases) {
    DataCtl::Instance().Innates.clear();
    // BoostHp is left out of the owned list on purpose, so its case proves that an innate the
    // player lacks counts as 0.
    if (c.source != GameValueSource::BoostHp) Own(static_cast<int>(c.source), c.level);
    EXPECT_FLOAT_EQ(GameValueManager::GetValue(c.type, c.source), c.value)
        << "source " << static_cast<int>(c.source) << " level " << c.level;
  }
}

TEST_F(PlayerAttrTest, MaximumAndAttackFromTheBaseAndTheInnates) {
  struct Case {
    const char* what;
    std::vector<nlohmann::json> talents;
    std::vector<Innate> owned;
    int64_t maxHp, atk;
  };
  // The test configuration has base values of 1000 health and 100 attack. A percentage scales the
  // base, a fixed value is added, and the fraction is dropped at the end: 100 x 1.125 = 112.5
  // becomes 112, and 100 + 7.9 becomes 107. At level 3, 10 % + 2 x 5 % makes 20 %, hence 1200.
  const std::vector<Case> cases = {
      {"no innates", {}, {}, 1000, 100},
      {"hp +20 %", {Talent(2, 2, 20, 0)}, {{2, 1}}, 1200, 100},
      {"hp +150", {Talent(2, 1, 150, 0)}, {{2, 1}}, 1150, 100},
      {"hp +10 % +5 % per level, level 3", {Talent(2, 2, 10, 5)}, {{2, 3}}, 1200, 100},
      {"atk +12.5 % truncates", {Talent(1, 2, 12.5f, 0)}, {{1, 1}}, 1000, 112},
      {"atk +7.9 fixed truncates", {Talent(1, 1, 7.9f, 0)}, {{1, 1}}, 1000, 107},
  };
  for (const Case& c : cases) {
    LoadConfigWithInnates(c.talents);
    DataCtl::Instance().Innates = c.owned;
    GamePlayerAttr& attr = GamePlayerAttr::Instance();
    attr.LoadFromConfig();
    EXPECT_EQ(attr.BaseAttr().MaxHP, c.maxHp) << c.what;
    EXPECT_EQ(attr.BaseAttr().HP, c.maxHp) << c.what << ": full health";
    EXPECT_EQ(attr.BaseAttr().ATK, c.atk) << c.what;
    EXPECT_EQ(attr.HP(), c.maxHp) << c.what;
    EXPECT_EQ(attr.ATK(), c.atk) << c.what;
  }
}

TEST_F(PlayerAttrTest, ValuesPastThirtyTwoBitsStayWholeAndHugeOnesAreHeld) {
  nlohmann::json doc = test::SmallConfigDocument();
  doc["juese"][0]["hp"] = 4294967296LL;  // 2^32
  // Half as much health again gives a result beyond 32 bits, while the attack bonus of 1e30 lies
  // far beyond the int64_t range, where a plain cast from floating point would be undefined.
  doc["talent"] = nlohmann::json::array({Talent(2, 2, 50, 0), Talent(1, 1, 1e30f, 0)});
  ASSERT_TRUE(ConfigCtl::Instance().LoadFromText(doc.dump(), "big.json").Ok());
  DataCtl::Instance().Innates = {{2, 1}, {1, 1}};
  GamePlayerAttr& attr = GamePlayerAttr::Instance();
  attr.LoadFromConfig();
  EXPECT_EQ(attr.BaseAttr().MaxHP, 6442450944LL) << "1.5 x 2^32, not cut to 32 bits";
  EXPECT_EQ(attr.BaseAttr().ATK, std::numeric_limits<int64_t>::max()) << "held at the range, not undefined";
}

TEST_F(PlayerAttrTest, ASavedRecordIsUsedOnlyWhenItHoldsHealth) {
  LoadConfigWithInnates({});
  struct Case {
    int64_t hp, maxHp;
    int64_t expectHp, expectMax;
  };
  // Both numbers must be nonzero for the record to count. With either health or maximum at 0, Init
  // falls back to the configured 1000/1000.
  for (const Case& c : std::vector<Case>{{300, 800, 300, 800}, {0, 800, 1000, 1000}, {300, 0, 1000, 1000}}) {
    FightAttrData saved;
    saved.Hp = c.hp;
    saved.MaxHp = c.maxHp;
    saved.Atk = 55;
    DataCtl::Instance().FightAttrData = saved;
    GamePlayerAttr::Instance().Init();
    EXPECT_EQ(GamePlayerAttr::Instance().BaseAttr().HP, c.expectHp);
    EXPECT_EQ(GamePlayerAttr::Instance().BaseAttr().MaxHP, c.expectMax);
  }
}

TEST_F(PlayerAttrTest, ANewMaximumKeepsTheHealthFraction) {
  LoadConfigWithInnates({Talent(2, 2, 20, 0)});
  int notified = 0;
  int token = 0;
  EventManager::AddListener(GameEvent::GameplayPlayerAttrChenged, &token, [&](const EventParams&) { ++notified; });
  struct Case {
    int64_t hp, oldMax, newHp;
  };
  // The new maximum is 1000 + 20 % = 1200, and health is scaled by the old fraction: 500/1000
  // gives 600 and 1/3 gives 400. An old maximum of 0 has no fraction, so the player gets full
  // health instead of a division by zero.
  for (const Case& c : std::vector<Case>{{500, 1000, 600}, {1000, 1000, 1200}, {1, 3, 400}, {7, 0, 1200}}) {
    DataCtl::Instance().Innates = {{2, 1}};
    GamePlayerAttr::Instance().BaseAttr().HP = c.hp;
    GamePlayerAttr::Instance().BaseAttr().MaxHP = c.oldMax;
    GamePlayerAttr::Instance().HPBoost();
    EXPECT_EQ(GamePlayerAttr::Instance().BaseAttr().MaxHP, 1200);
    EXPECT_EQ(GamePlayerAttr::Instance().BaseAttr().HP, c.newHp) << c.hp << "/" << c.oldMax;
  }
  // One notification per HPBoost call, counted before the recovery below can add to it.
  EXPECT_EQ(notified, 4);
  GamePlayerAttr::Instance().BaseAttr().HP = 1000;
  // The share is taken of the maximum, not of the current health: 1000 + 0.25 x 1200 = 1300.
  GamePlayerAttr::Instance().HPRecovery(0.25f);
  EXPECT_EQ(GamePlayerAttr::Instance().BaseAttr().HP, 1300) << "recovery is not capped at the maximum";
  GamePlayerAttr::Instance().Reset();
  EXPECT_EQ(GamePlayerAttr::Instance().BaseAttr().HP, 1200);
}

TEST_F(PlayerAttrTest, ACappedRecoveryStopsAtTheMaximumAndNeverTakesHealthAway) {
  int notified = 0;
  int token = 0;
  EventManager::AddListener(GameEvent::GameplayPlayerAttrChenged, &token, [&](const EventParams&) { ++notified; });
  struct Case {
    int64_t hp, maxHp;
    float share;
    int64_t healed;
  };
  const std::vector<Case> cases = {
      {300, 1000, 0.2f, 500},    // the whole share
      {900, 1000, 0.2f, 1000},   // stops at the maximum
      {1000, 1000, 0.2f, 1000},  // already full
      {1100, 1000, 0.2f, 1100},  // above the maximum already: a heal takes nothing away
      {1, 7, 0.2f, 2},           // floor(7 x 0.2) = 1
      {300, 1000, 0.f, 300},
  };
  for (const Case& c : cases) {
    GamePlayerAttr::Instance().BaseAttr().HP = c.hp;
    GamePlayerAttr::Instance().BaseAttr().MaxHP = c.maxHp;
    // The cap is chosen by the caller; the call without this argument in the test above goes past
    // the maximum.
    GamePlayerAttr::Instance().HPRecovery(c.share, GamePlayerAttr::HealCap::MaxHP);
    EXPECT_EQ(GamePlayerAttr::Instance().BaseAttr().HP, c.healed) << c.hp << "/" << c.maxHp << " + " << c.share;
    EXPECT_EQ(GamePlayerAttr::Instance().BaseAttr().MaxHP, c.maxHp);
  }
  // The count includes the heals that changed nothing, such as the share of 0 and the player
  // already at full health.
  EXPECT_EQ(notified, static_cast<int>(cases.size())) << "the bars hear of every heal";
  EventManager::RemoveListener(GameEvent::GameplayPlayerAttrChenged, &token);
}

TEST_F(PlayerAttrTest, ResetAllStartsTheRunOverFromTheConfiguration) {
  actortest::SaveStore store;
  LoadConfigWithInnates({});
  DataCtl::Instance().FightAttrData->Hp = 10;
  DataCtl::Instance().FightAttrData->MaxHp = 20;
  // The record 10/20 is nonzero in both fields, so Init adopts it. The values differ from the
  // configured 1000, which makes the effect of ResetAll visible.
  GamePlayerAttr::Instance().Init();
  ASSERT_EQ(GamePlayerAttr::Instance().BaseAttr().HP, 10);
  GamePlayerAttr::Instance().ResetAll();
  EXPECT_EQ(GamePlayerAttr::Instance().BaseAttr().HP, 1000);
  EXPECT_EQ(GamePlayerAttr::Instance().BaseAttr().MaxHP, 1000);
  // With the stored health at 0, a later Init would use the configuration instead of the old run.
  EXPECT_EQ(DataCtl::Instance().FightAttrData->Hp, 0) << "the saved record was cleared";
}

TEST_F(PlayerAttrTest, TheReviveArmsOncePerMap) {
  LoadConfigWithInnates({Talent(12, 2, 20, 5)});
  GameInnateManager& innates = GameInnateManager::Instance();
  innates.ResetAthanasy();
  EXPECT_FALSE(innates.HasAthanasy) << "not owned";
  Own(12, 1);
  innates.ResetAthanasy();
  EXPECT_TRUE(innates.HasAthanasy);
  // Using the revive marks it as spent. CheckAthanasy respects that mark, and only ResetAthanasy
  // clears it, provided the innate is owned.
  innates.UsedAthanasy();
  innates.CheckAthanasy();
  EXPECT_FALSE(innates.HasAthanasy) << "spent in this map, even when checked again";
  innates.ResetAthanasy();
  EXPECT_TRUE(innates.HasAthanasy) << "the next map arms it again";
}

TEST_F(PlayerAttrTest, InnateBuffsCarryTheInnatesValue) {
  // Buff 2 of the test document is a DamageBoost of 0.1; the innate replaces its value with its own.
  LoadConfigWithInnates({Talent(11, 2, 5, 5, 2)});
  EXPECT_EQ(GameInnateManager::Instance().GetBuff(GameValueSource::BoostComboKillDamage), nullptr) << "not owned";
  Own(11, 3);
  auto buff = GameInnateManager::Instance().GetBuff(GameValueSource::BoostComboKillDamage);
  ASSERT_NE(buff, nullptr);
  EXPECT_FLOAT_EQ(buff->Config.Value, 0.15f);
  EXPECT_EQ(buff->Config.EffectType, GameBuffEffectType::DamageBoost);
  EXPECT_FALSE(buff->Attacker);
  // The buff has to hold its own copy of the configuration. Writing 0.15 into the shared record
  // would change buff 2 for whatever else reads it.
  const PlayerInnate* conf = ConfigCtl::Instance().FindInnateConfig(11);
  EXPECT_FLOAT_EQ(conf->Buff->Value, 0.1f) << "the shared record keeps its own value";
}

}  // namespace
}  // namespace tolvek
