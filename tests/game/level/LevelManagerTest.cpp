/*
 * Tests how the player's place moves through the level table and how that place picks the scenes
 * to load. The place is a level counted from 1 and a sub-level counted from 0, kept in the shared
 * player record, which the fixture sets up afresh for each test. Most tests change the place and
 * read it back without an engine. The last two run the level-entering task on a real engine and
 * look at the scenes it leaves behind.
 */
#include "game/level/LevelManager.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "LevelTestSupport.h"
#include "engine/anim/AnimComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/model/RenderComponents.h"
#include "game/app/GameApp.h"
#include "game/core/SceneMaster.h"
#include "game/data/ConfigCtl.h"
#include "game/data/DataCtl.h"
#include "game/level/GameLayers.h"
#include "game/level/LevelComponents.h"

namespace tolvek {
namespace {

using Place = std::pair<int32_t, int32_t>;

// The player record and the level loader live in singletons that outlast a test, so both are reset
// before and after each one.
class LevelManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    leveltest::LoadShippedConfig();
    DataCtl::Instance().Player = Player{};
    LevelManager::Instance().SetLevelLoader(nullptr);
  }
  void TearDown() override {
    DataCtl::Instance().Player.reset();
    // Drops a loader set by a test, whose lambda may refer to locals that are gone by now.
    LevelManager::Instance().SetLevelLoader(nullptr);
  }
  void PlaceAt(int32_t level, int32_t sub) {
    DataCtl::Instance().Player->LastLevelId = level;
    DataCtl::Instance().Player->LastSubLevelId = sub;
  }
  Place Here() const { return {DataCtl::Instance().Player->LastLevelId, DataCtl::Instance().Player->LastSubLevelId}; }
};

TEST_F(LevelManagerTest, MovingOnWalksEverySubLevelOfTheTableInOrderThenPastTheLastLevel) {
  // The chain the shipped level table gives: 3, 4, 4 and 5 sub-levels.
  const std::vector<Place> expected = {{1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {3, 0}, {3, 1},
                                       {3, 2}, {3, 3}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {5, 0}};
  std::vector<Place> walked;
  // Starts from a fresh player record. The first step is expected at (1, 1), so the walk begins at
  // (1, 0), which is why that place is not in the list.
  for (size_t i = 0; i < expected.size(); ++i) {
    LevelManager::Instance().OpenNextLevel();
    walked.push_back(Here());
  }
  EXPECT_EQ(walked, expected);
  // Every place on the way but the last names a row of the table; the last is the end of a play-through.
  EXPECT_EQ(LevelManager::Instance().GetCurrentLevelConfig(), nullptr);
  // The walk ends at (5, 0), one level above the highest in the table, and that is how a finished
  // play-through is recognised.
  EXPECT_GT(Here().first, ConfigCtl::Instance().GetMaxLevelIndex());
}

TEST_F(LevelManagerTest, TheRuleOnAPairLeavesALevelTheTableLacksAlone) {
  struct Case {
    Place from;
    Place to;
  };
  // Level 1 has sub-levels 0 to 2, so (1, 2) rolls over to (2, 0). Levels 9 and 0 are not in the
  // table, and their pairs come back unchanged.
  const Case cases[] = {{{1, 0}, {1, 1}}, {{1, 2}, {2, 0}}, {{4, 4}, {5, 0}}, {{9, 3}, {9, 3}}, {{0, 0}, {0, 0}}};
  for (const Case& c : cases) {
    int32_t level = c.from.first;
    int32_t sub = c.from.second;
    // This overload works on the two variables passed in and writes the next place back into them.
    LevelManager::Instance().OpenNextLevel(level, sub);
    EXPECT_EQ(Place(level, sub), c.to) << "from (" << c.from.first << ", " << c.from.second << ")";
  }
}

TEST_F(LevelManagerTest, CompletingAPlayThroughStartsAgainAtTheFirstSubLevelWithOneMorePass) {
  PlaceAt(4, 4);
  LevelManager::Instance().OpenNextLevel();
  // Confirms the place past the last level first, since the play-through is completed from there.
  ASSERT_EQ(Here(), Place(5, 0));
  LevelManager::Instance().CompletePlayThrough();
  EXPECT_EQ(Here(), Place(1, 0));
  EXPECT_EQ(DataCtl::Instance().Player->PassCount, 1);
  ASSERT_NE(LevelManager::Instance().GetCurrentLevelConfig(), nullptr);
  EXPECT_EQ(LevelManager::Instance().GetCurrentLevelConfig()->MapAssetName, "map_1_1");
}

TEST_F(LevelManagerTest, CurrentSubLevelIsTheRowAtThePlayersPlace) {
  PlaceAt(2, 3);
  const LevelConfig* conf = LevelManager::Instance().GetCurrentLevelConfig();
  ASSERT_NE(conf, nullptr);
  // The place counts sub-levels from 0 while ids and map names count from 1: sub-level 3 of level
  // 2 is row 204 and map_2_4.
  EXPECT_EQ(conf->Id, 204);
  auto scenes = LevelManager::Instance().CurrentSubLevelScenes();
  ASSERT_TRUE(scenes.has_value());
  EXPECT_EQ(scenes->MapAssetName, "map_2_4");
  EXPECT_EQ(scenes->MapStyle, 2);

  PlaceAt(1, 3);  // one past the end of level 1's list
  EXPECT_EQ(LevelManager::Instance().GetCurrentLevelConfig(), nullptr);
  EXPECT_FALSE(LevelManager::Instance().CurrentSubLevelScenes().has_value());
  // Without a player record there is no place to look up, and the result is null as it is for a
  // place outside the table.
  DataCtl::Instance().Player.reset();
  EXPECT_EQ(LevelManager::Instance().GetCurrentLevelConfig(), nullptr);
}

TEST_F(LevelManagerTest, ResetGoesBackToSubLevelZeroAndReloadKeepsThePlaceBothWithoutTheAdvert) {
  std::vector<std::pair<Place, bool>> loads;  // the place when each load was asked for, and its advert check
  // Reads the place at the moment of the call, so the list proves that a reset has already moved
  // to sub-level 0 when the load is asked for.
  LevelManager::Instance().SetLevelLoader([&](bool isCheckAd) { loads.push_back({Here(), isCheckAd}); });

  PlaceAt(3, 2);
  LevelManager::Instance().ResetLevel();
  EXPECT_EQ(Here(), Place(3, 0));
  PlaceAt(2, 1);
  LevelManager::Instance().ReloadLevel();
  EXPECT_EQ(Here(), Place(2, 1));

  const std::vector<std::pair<Place, bool>> expected = {{{3, 0}, false}, {{2, 1}, false}};
  EXPECT_EQ(loads, expected);
}

// A component to run tasks on, standing in for Main.
struct TaskHost : engine::Component {};

TEST_F(LevelManagerTest, EnterLevelLoadsTheMapAndItsStyleSceneOfThePlayersPlace) {
  leveltest::QuietLog log;
  // Component types and asset kinds are registered before the task loads scenes that use them.
  GameApp::RegisterAllComponents();
  engine::Engine engine(engine::EngineConfig{1, std::string(TOLVEK_SOURCE_DIR) + "/content", "unused", 1.f / 60.f});
  GameLayers::Apply(engine);
  engine::RegisterRenderAssetKinds(engine.Assets());
  engine::RegisterAnimAssetKinds(engine.Assets());
  // The scene master outlives each test's engine, so scenes it remembers from an earlier one are
  // dropped before the load and again at the end.
  SceneMaster::Instance().Forget();
  PlaceAt(2, 3);

  auto* host = engine::GameObject::Create("Host")->AddComponent<TaskHost>();
  engine::TaskHandle task = host->StartTask(LevelManager::Instance().EnterLevel());
  // Loading spreads over several frames; the limit of 20 turns a stuck task into a failed check.
  for (int i = 0; i < 20 && task.Running(); ++i) engine.Frame();

  ASSERT_FALSE(task.Running());
  ASSERT_NE(SceneMaster::Instance().CurrentScene(), nullptr) << (log.Lines.empty() ? "" : log.Lines.back());
  EXPECT_EQ(SceneMaster::Instance().CurrentScene()->Name(), "map_2_4");
  ASSERT_NE(SceneMaster::Instance().StyleScene(), nullptr);
  EXPECT_EQ(SceneMaster::Instance().StyleScene()->Name(), "map_2_4_b");
  EXPECT_NE(SceneMaster::Instance().CurrentScene()->FindRoot("Monsters"), nullptr);
  SceneMaster::Instance().Forget();
}

TEST_F(LevelManagerTest, EnterLevelWithoutACurrentSubLevelSaysSoAndLoadsNothing) {
  leveltest::QuietLog log;
  engine::Engine engine(engine::EngineConfig{1, std::string(TOLVEK_SOURCE_DIR) + "/content", "unused", 1.f / 60.f});
  SceneMaster::Instance().Forget();
  // The shipped table ends at level 4, so level 7 has no row.
  PlaceAt(7, 0);
  auto* host = engine::GameObject::Create("Host")->AddComponent<TaskHost>();
  engine::TaskHandle task = host->StartTask(LevelManager::Instance().EnterLevel());
  // One frame is enough, because the task gives up without loading anything.
  engine.Frame();
  EXPECT_FALSE(task.Running());
  EXPECT_FALSE(SceneMaster::Instance().IsLoadedLevel());
  EXPECT_TRUE(log.Contains("no sub-level at (7, 0)"));
}

}  // namespace
}  // namespace tolvek
