/*
 * Checks the panels shown after a fight (completed, failed, new level, pass) and the progress
 * nodes. Each test writes the player's progress into DataCtl, opens a panel, drives it with clicks
 * or advert notifications, and reads the effect from the layout, the event counters, the player
 * data and the Context flags. The fixture installs a level loader that merely records requests, so
 * revive and restart can be observed without a level being loaded.
 */
#include <gtest/gtest.h>

#include "ScreenTestSupport.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/data/LevelConfig.h"
#include "game/level/LevelManager.h"
#include "game/screens/GameMissionCompleted.h"
#include "game/screens/GameMissionFailed.h"
#include "game/screens/GameOpenNewLevelUI.h"
#include "game/screens/GamePass.h"
#include "game/screens/GameProgressNode.h"

namespace tolvek {
namespace {

using screentest::EventCount;

class ResultScreensTest : public screentest::ScreenWorld {
 protected:
  void SetUp() override {
    ScreenWorld::SetUp();
    // Each request adds its isCheckAd value, so the size of loads is the number of loads asked
    // for.
    LevelManager::Instance().SetLevelLoader([this](bool isCheckAd) { loads.push_back(isCheckAd); });
  }
  void TearDown() override {
    // The loader captures this fixture, and LevelManager is a singleton that outlives it, so the
    // loader must be gone before the fixture is.
    LevelManager::Instance().SetLevelLoader(nullptr);
    Context::Instance().IsResuscitate = false;
    Context::Instance().IsRestart = false;
    Context::Instance().PlayNewLevelAudio = false;
    ScreenWorld::TearDown();
  }
  bool IsOpen(const char* key) { return engine::GameObject::Find(key) != nullptr; }

  std::vector<bool> loads;
};

TEST_F(ResultScreensTest, TheRewardIsCreditedOnceOnEitherPath) {
  // The boss sub-level of level 1: reward 240, advert multiplier 3.
  struct Case {
    bool advert;
    int64_t gold;
  };
  // Gold starts at 0, so the balance shows how often the reward was paid: 240 or 240 * 3 = 720
  // when paid once, 480 or 1440 if it were paid twice.
  for (Case c : {Case{false, 240}, Case{true, 720}}) {
    // LastSubLevelId counts from 0, so 2 is the third sub-level, the one shown to players as 1-3.
    DataCtl::Instance().Player->LastSubLevelId = 2;
    DataCtl::Instance().Player->Gold = 0;
    EventCount goldChanged(GameEvent::GameplayGoldChanged);
    EventCount completed(GameEvent::GameplayMissionCompleted);
    engine::GameObject* go = Open(GameMissionCompleted::KEY);
    Frames(1);
    EXPECT_EQ(TextOf(*go, "Panel/Reward/TextGold"), "240");
    EXPECT_EQ(TextOf(*go, "Panel/Button_Ad/TextMultiple"), "x3");
    if (c.advert) {
      // First the right placement with a failing result code, then a successful code for another
      // placement: the panel has to check both.
      Advert(GameEvent::AdSomeoneCompleted, AdManager::AD_PASS_LEVEL_REWARD_ID, 1);
      Advert(GameEvent::AdSomeoneCompleted, AdManager::AD_PLAYER_RESUSCITATE_ID);
      EXPECT_EQ(completed.count, 0) << "a failed advert or another placement leaves the panel as it is";
      Advert(GameEvent::AdSomeoneCompleted, AdManager::AD_PASS_LEVEL_REWARD_ID);  // no 2 s wait on this path
      // No frame runs between the two notifications, so the panel itself has to drop the repeat
      // instead of relying on being destroyed in time.
      Advert(GameEvent::AdSomeoneCompleted, AdManager::AD_PASS_LEVEL_REWARD_ID);
    } else {
      Seconds(1.5f);
      Click(*go, "Panel/Button_Continue");
      EXPECT_EQ(completed.count, 0) << "continuing before the hint does nothing";
      // The first click came at 1.5 s, inside the 2 s wait; this second brings the panel to 2.5 s,
      // where continuing is accepted. The click after it is the repeat that must not pay again.
      Seconds(1.f);
      Click(*go, "Panel/Button_Continue");
      Click(*go, "Panel/Button_Continue");
    }
    EXPECT_EQ(DataCtl::Instance().Player->Gold, c.gold) << (c.advert ? "advert" : "free");
    EXPECT_EQ(completed.count, 1);
    EXPECT_EQ(goldChanged.count, 1);
    Frames(1);
    EXPECT_FALSE(IsOpen(GameMissionCompleted::KEY));
    Advert(GameEvent::AdSomeoneCompleted, AdManager::AD_PASS_LEVEL_REWARD_ID);
    EXPECT_EQ(DataCtl::Instance().Player->Gold, c.gold) << "a closed panel hears nothing";
  }
}

// IsResuscitate is set on both paths, so it cannot tell them apart. IsRestart and LastSubLevelId
// do: a revive keeps sub-level 2 and leaves IsRestart false, a restart goes back to 0 and sets it.
TEST_F(ResultScreensTest, ReviveAndRestartBothSetTheReviveFlag) {
  struct Case {
    bool revive;
  };
  for (Case c : {Case{true}, Case{false}}) {
    // Both cases share one fixture, so flags and recorded loads from the first would otherwise
    // count towards the second.
    Context::Instance().IsResuscitate = false;
    Context::Instance().IsRestart = false;
    loads.clear();
    DataCtl::Instance().Player->LastSubLevelId = 2;
    engine::GameObject* go = Open(GameMissionFailed::KEY);
    Frames(1);
    auto* exit = Child(*go, "Panel/Button_Exit")->GetComponent<engine::ui::Button>();
    EXPECT_FALSE(exit->Interactable);
    Seconds(2.1f);
    EXPECT_TRUE(exit->Interactable);
    EXPECT_FLOAT_EQ(Child(*go, "Panel/Tips")->GetComponent<engine::ui::CanvasGroup>()->Alpha, 1.f);
    if (c.revive) {
      Click(*go, "Panel/Button_Continue");
      // A failed advert must not revive: nothing is loaded until the same placement reports
      // success.
      Advert(GameEvent::AdSomeoneCompleted, AdManager::AD_PLAYER_RESUSCITATE_ID, 1);
      EXPECT_TRUE(loads.empty());
      Advert(GameEvent::AdSomeoneCompleted, AdManager::AD_PLAYER_RESUSCITATE_ID);
      EXPECT_EQ(DataCtl::Instance().Player->LastSubLevelId, 2) << "the same map again";
      EXPECT_FALSE(Context::Instance().IsRestart);
    } else {
      Click(*go, "Panel/Button_Restart");
      EXPECT_EQ(DataCtl::Instance().Player->LastSubLevelId, 0) << "the level's first map";
      EXPECT_TRUE(Context::Instance().IsRestart);
    }
    EXPECT_EQ(loads, std::vector<bool>{false}) << "one load, without the entry advert";
    EXPECT_TRUE(Context::Instance().IsResuscitate);
    Frames(1);
    EXPECT_FALSE(IsOpen(GameMissionFailed::KEY));
  }
}

TEST_F(ResultScreensTest, TheNewLevelShowsTheStepTheBossAndItsReward) {
  DataCtl::Instance().Player->LastLevelId = 2;
  const std::vector<LevelConfig>* level2 = ConfigCtl::Instance().FindLevelConfigs(2);
  ASSERT_NE(level2, nullptr);
  // The last sub-level of the new level supplies both the boss's name and the reward on the panel,
  // while the heading steps from the last sub-level of level 1 to the first of level 2.
  const MonsterConfig* boss = ConfigCtl::Instance().FindBossConfig(level2->back().Id);
  ASSERT_NE(boss, nullptr);
  EventCount next(GameEvent::GameplayLoadNextLevel);
  engine::GameObject* go = Open(GameOpenNewLevelUI::KEY);
  Frames(1);
  EXPECT_EQ(TextOf(*go, "Panel/TextPrev"), "1-3");
  EXPECT_EQ(TextOf(*go, "Panel/TextNext"), "2-1");
  EXPECT_EQ(TextOf(*go, "Panel/TextName"), boss->Name);
  EXPECT_EQ(TextOf(*go, "Panel/Reward/TextReward"), std::to_string(level2->back().PassReward));
  Click(*go, "Panel/Button_Go");
  // A second click must not ask for the next level again.
  Click(*go, "Panel/Button_Go");
  EXPECT_EQ(next.count, 1);
  EXPECT_TRUE(Context::Instance().PlayNewLevelAudio);
}

TEST_F(ResultScreensTest, TheNewLevelPanelWithoutALevelBeforeOrAfterKeepsItsLayout) {
  testsupport::LogCapture log;
  // Level 1 has no level before it, and 99 is not configured at all; neither may overwrite the
  // layout's text.
  for (int level : {1, 99}) {
    DataCtl::Instance().Player->LastLevelId = level;
    engine::GameObject* go = Open(GameOpenNewLevelUI::KEY);
    // Read before the first frame, while the text is still the one from the layout.
    std::string before = TextOf(*go, "Panel/TextPrev");
    Frames(1);
    EXPECT_EQ(TextOf(*go, "Panel/TextPrev"), before) << level;
    engine::Destroy(go);
    Frames(1);
  }
  EXPECT_TRUE(log.Contains("level 99 has no sub-levels"));
}

TEST_F(ResultScreensTest, ThePassPanelNamesThePlayThroughAndStartsAgain) {
  DataCtl::Instance().Player->PassCount = 2;
  EventCount next(GameEvent::GameplayLoadNextLevel);
  engine::GameObject* go = Open(GamePass::KEY);
  Frames(1);
  // The count is shown as stored, without an offset: PassCount 2 reads as 2.
  EXPECT_EQ(TextOf(*go, "Panel/TextPassCount"), "第 <color=#fee300>2</color> 周目");
  Click(*go, "Panel/Button_Restart");
  EXPECT_EQ(next.count, 1);
  EXPECT_TRUE(Context::Instance().PlayNewLevelAudio);
}

TEST_F(ResultScreensTest, ProgressNodesColourPassedCurrentAndAhead) {
  DataCtl::Instance().Player->LastSubLevelId = 1;
  const std::vector<LevelConfig>& level1 = *ConfigCtl::Instance().FindLevelConfigs(1);
  const char* keys[] = {"p_progress_node", "p_progress_boss_node", "p_progress_skill_node"};
  std::vector<engine::ui::Image*> images;
  for (size_t i = 0; i < level1.size(); ++i) {
    // The three node templates take turns, so the colours are checked on a plain, a boss and a
    // skill node.
    engine::GameObject* node = Open(keys[i % 3]);
    auto* n = node->GetComponent<GameProgressNode>();
    // Stopping before Init has to be harmless, since no level has been given to the node yet.
    n->StopAllFlashs();
    n->Init(level1[i]);
    images.push_back(node->GetComponent<engine::ui::Image>());
  }
  // SubLevelIndex counts from 1 and LastSubLevelId from 0. LastSubLevelId 1 therefore makes
  // images[1] the current node, with images[0] passed and images[2] ahead.
  ASSERT_EQ(level1[0].SubLevelIndex, 1);
  // After 31 frames, about half a second, the blink is expected below 0.9 alpha; a different count
  // could catch the node close to opaque.
  Frames(31);
  engine::Color passed = images[0]->GetColor();
  EXPECT_NEAR(passed.r, 1.f, 1e-3f);
  EXPECT_NEAR(passed.g, 0x7e / 255.f, 1e-3f);
  EXPECT_NEAR(images[1]->GetColor().b, 0x51 / 255.f, 1e-3f) << "the current one is yellow";
  EXPECT_LT(images[1]->GetColor().a, 0.9f) << "and blinks";
  EXPECT_FLOAT_EQ(images[2]->GetColor().a, 1.f);
  EXPECT_FLOAT_EQ(images[2]->GetColor().g, 1.f) << "ahead keeps its colour";
  auto* current = images[1]->GetGameObject().GetComponent<GameProgressNode>();
  // Stopping has to restore the full colour and not freeze the blink midway: blue returns from
  // 0x51 / 255 to 1, and ten more frames must not dim the node again.
  current->StopAllFlashs();
  Frames(10);
  EXPECT_FLOAT_EQ(images[1]->GetColor().a, 1.f);
  EXPECT_FLOAT_EQ(images[1]->GetColor().b, 1.f);
}

}  // namespace
}  // namespace tolvek
