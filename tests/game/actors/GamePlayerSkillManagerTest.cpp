/*
 * Checks the table of skills the player owns: how picks add skills or raise levels, in which order
 * skills are listed, and how the table is saved and restored. Everything goes through the
 * GamePlayerSkillManager singleton, so the fixture empties it before and after each test. Levels
 * and values come from the shipped configuration, which has to be loaded before the first pick.
 * Picking alone changes only memory; the save follows when the boost event is sent and the manager
 * has registered for it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PlayerDataSupport.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/actors/GameSkill.h"
#include "game/data/DB.h"
#include "tests/game/level/LevelTestSupport.h"
#include "tests/support/LogCapture.h"

namespace tolvek {
namespace {

using Type = GameSkillType;

// Reduces skills to their types and keeps the order, so that lists can be compared directly.
std::vector<Type> Types(const std::vector<std::shared_ptr<GameSkill>>& skills) {
  std::vector<Type> out;
  for (const auto& s : skills) out.push_back(s->Type);
  return out;
}

class SkillManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    actortest::ClearPlayerData();
    leveltest::LoadShippedConfig();
    Skills().Reset();
  }
  void TearDown() override {
    Skills().Reset();
    actortest::ClearPlayerData();
  }
  static GamePlayerSkillManager& Skills() { return GamePlayerSkillManager::Instance(); }
  static void Pick(Type type) {
    // The configuration record is dereferenced unchecked, so the type must exist in the loaded
    // configuration.
    Skills().AddSkill(std::make_shared<GameSkill>(*ConfigCtl::Instance().FindLevelSkillConfig(type)));
  }
};

TEST_F(SkillManagerTest, OrdersOfTheOwnedSkills) {
  struct Case {
    std::vector<Type> picks;
    std::vector<Type> sequence, parallel, all;
  };
  // Sequence and parallel lists follow the fixed order of AllTriggerSkills, whatever the order of
  // the picks: Thriller, Backstab, LightningStrike comes out as Backstab, LightningStrike,
  // Thriller. Shadowstep and DeathMark form the parallel list. Skills that only boost a value
  // appear in neither, but GetAllSkills returns them too, in pick order.
  const std::vector<Case> cases = {
      {{Type::Thriller, Type::Backstab, Type::LightningStrike},
       {Type::Backstab, Type::LightningStrike, Type::Thriller},
       {},
       {Type::Thriller, Type::Backstab, Type::LightningStrike}},
      {{Type::DeathMark, Type::ClawAttack, Type::Shadowstep, Type::VilePoisons, Type::Dissever},
       {Type::VilePoisons, Type::Dissever, Type::ClawAttack},
       {Type::Shadowstep, Type::DeathMark},
       {Type::DeathMark, Type::ClawAttack, Type::Shadowstep, Type::VilePoisons, Type::Dissever}},
      {{Type::AmbushDMGBoost, Type::PhysicalStrengthBoost},
       {},
       {},
       {Type::AmbushDMGBoost, Type::PhysicalStrengthBoost}},
  };
  for (const Case& c : cases) {
    Skills().Reset();
    for (Type t : c.picks) Pick(t);
    EXPECT_EQ(Types(Skills().GetSequeceSkills()), c.sequence);
    EXPECT_EQ(Types(Skills().GetParallelSkills()), c.parallel);
    EXPECT_EQ(Types(Skills().GetAllSkills()), c.all);
  }
  EXPECT_EQ(GamePlayerSkillManager::AllTriggerSkills(),
            (std::vector<Type>{Type::Shadowstep, Type::DeathMark, Type::Backstab, Type::VilePoisons,
                               Type::LightningStrike, Type::Dissever, Type::ClawAttack, Type::Thriller}));
  EXPECT_TRUE(GamePlayerSkillManager::IsTriggerSkill(Type::DeathMark));
  EXPECT_FALSE(GamePlayerSkillManager::IsTriggerSkill(Type::AmbushDMGBoost));
}

TEST_F(SkillManagerTest, PickingAgainRaisesTheLevelUpToTheHighestConfigured) {
  EXPECT_EQ(Skills().GetSkillLevel(Type::Backstab), 0);
  EXPECT_FLOAT_EQ(Skills().GetBoostSkillValue(Type::PhysicalStrengthBoost), 0.f) << "not owned";
  struct Case {
    int picks, level;
  };
  // Backstab has five levels, so nine picks stop at 5. Repeated picks raise the one entry and
  // never add a second.
  for (const Case& c : std::vector<Case>{{1, 1}, {2, 2}, {5, 5}, {9, 5}}) {
    Skills().Reset();
    for (int i = 0; i < c.picks; ++i) Pick(Type::Backstab);
    EXPECT_EQ(Skills().GetSkillLevel(Type::Backstab), c.level) << c.picks << " picks";
    ASSERT_NE(Skills().FindSkill(Type::Backstab)->GetValue(), nullptr) << "a maxed skill keeps working";
    EXPECT_EQ(Skills().GetAllSkills().size(), 1u);
  }
  Pick(Type::PhysicalStrengthBoost);
  EXPECT_FLOAT_EQ(Skills().PhysicalStrengthBoost(), 0.2f);
}

TEST_F(SkillManagerTest, SavedSkillsComeBackAtTheirLevelsWithBadRecordsHandled) {
  testsupport::LogCapture log;
  // Level 3 is kept, 12 is lowered to the highest level 5, and 0 is raised to 1. The unknown kind
  // is dropped while the records after it still load.
  std::vector<FightSkillData> saved(4);
  saved[0].Type = Type::VilePoisons;
  saved[0].Level = 3;
  saved[1].Type = static_cast<Type>(42);  // a kind this build does not know
  saved[1].Level = 1;
  saved[2].Type = Type::Backstab;
  saved[2].Level = 12;  // past the table
  saved[3].Type = Type::Thriller;
  saved[3].Level = 0;
  Pick(Type::DeathMark);  // held from before the load (an earlier game of the process): the save replaces it
  Skills().LoadFromCache(saved);
  EXPECT_EQ(Types(Skills().GetAllSkills()), (std::vector<Type>{Type::VilePoisons, Type::Backstab, Type::Thriller}));
  EXPECT_EQ(Skills().GetSkillLevel(Type::VilePoisons), 3);
  EXPECT_EQ(Skills().GetSkillLevel(Type::Backstab), 5);
  EXPECT_EQ(Skills().GetSkillLevel(Type::Thriller), 1);
  EXPECT_TRUE(log.Contains("42")) << "the unknown kind is named in the log";
}

TEST_F(SkillManagerTest, EveryPickIsSavedAndResetEmptiesTheTable) {
  actortest::SaveStore store;
  Skills().RegisterEvents();
  Skills().RegisterEvents();  // once is enough; twice must not save twice
  EXPECT_EQ(EventManager::ListenerCount(GameEvent::GameplayBoostSkill), 1u);
  Pick(Type::Backstab);
  // The first save stores Backstab at level 1. The second must replace that row, so two rows
  // remain and Backstab is at level 2.
  EventManager::Notify(GameEvent::GameplayBoostSkill);
  Pick(Type::Backstab);
  Pick(Type::DeathMark);
  EventManager::Notify(GameEvent::GameplayBoostSkill);
  std::vector<FightSkillData> rows = DB::Table<FightSkillData>();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Type, Type::Backstab);
  EXPECT_EQ(rows[0].Level, 2);
  EXPECT_EQ(rows[1].Type, Type::DeathMark);
  // Reset clears the saved rows as well as the memory, so the old skills cannot return with the
  // next load.
  Skills().Reset();
  EXPECT_TRUE(Skills().GetAllSkills().empty());
  EXPECT_TRUE(DB::Table<FightSkillData>().empty());
}

}  // namespace
}  // namespace tolvek
