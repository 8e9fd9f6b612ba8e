/*
 * Starts the game in this process, runs frames until a monster with both a vision and a hearing
 * cone exists, then alters one piece of its state at a time and compares digests of the engine. No
 * frame runs between the digests, so a difference can come only from the change itself.
 */
#include "game/app/RunDigest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/app/GameApp.h"
#include "game/core/EventManager.h"
#include "game/core/SceneMaster.h"
#include "game/level/Context.h"
#include "game/monsters/FieldOfView.h"
#include "game/monsters/GameMonsterCtl.h"
#include "tests/support/LogCapture.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

class RunDigestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tolvek-digest-" + std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  // These singletons outlive the game, which is a local of the test body and already destroyed
  // here. Left as they are, they would carry its state into the next test of the process.
  void TearDown() override {
    EventManager::Clear();
    Context::Instance().Clear();
    SceneMaster::Instance().Forget();
    GamePlayerSkillManager::Instance().Reset();
    fs::remove_all(dir);
  }
  fs::path dir;
};

// Each change below touches one monster's state machine or cone and nothing else in the world, and is put back:
// the digest must see it, and come back to what it was.
TEST_F(RunDigestTest, SeesAMonstersStateThatLeavesItsPoseAlone) {
  testsupport::LogCapture log;
  GameOptions o;
  o.headless = true;
  o.frames = 1;
  o.dataDir = dir.string();
  o.contentDir = std::string(TOLVEK_SOURCE_DIR) + "/content";
  GameApp game(o);
  ASSERT_TRUE(game.Init());
  GameMonsterCtl* monster = nullptr;
  // Gives up after 300 frames, and the assertion below then reports it. If several monsters
  // qualify in the same frame, the last one found is used.
  for (int i = 0; i < 300 && !monster; ++i) {
    game.Engine().Frame();
    for (GameMonsterCtl* m : game.Engine().FindObjectsOfType<GameMonsterCtl>()) {
      if (m->Fow() && m->HearingFow()) monster = m;
    }
  }
  ASSERT_TRUE(monster) << "the first map's monsters with their cones" << log.All();
  FieldOfView& eyes = *monster->Fow();
  FieldOfView& ears = *monster->HearingFow();
  struct Change {
    const char* what;
    std::function<void()> apply, undo;
  };
  // The original values are kept so that undoing assigns them back. Subtracting 1 from the
  // enlarged radius could leave a rounding difference, which the digest might see.
  const bool checked = monster->BeCheckedBody();
  const float radius = eyes.viewRaidus;
  // The lambdas refer to the monster and its cones directly, so they hold only while no frame runs
  // that might remove them. An added target is taken off the end again, which leaves the list as
  // it was.
  const std::vector<Change> changes = {
      {"a body looked at", [&] { monster->SetBeCheckedBody(!checked); }, [&] { monster->SetBeCheckedBody(checked); }},
      {"the vision cone sees one more", [&] { eyes.visibleTargets.emplace_back(); },
       [&] { eyes.visibleTargets.pop_back(); }},
      {"the hearing cone hears one more", [&] { ears.visibleTargets.emplace_back(); },
       [&] { ears.visibleTargets.pop_back(); }},
      {"the vision cone reaches further", [&] { eyes.viewRaidus = radius + 1.f; }, [&] { eyes.viewRaidus = radius; }},
  };
  const uint64_t before = RunDigest::Of(game.Engine());
  for (const Change& c : changes) {
    c.apply();
    EXPECT_NE(RunDigest::Of(game.Engine()), before) << c.what;
    c.undo();
    // Checked after each undo, so one change cannot leak into the next comparison with the same
    // starting digest.
    EXPECT_EQ(RunDigest::Of(game.Engine()), before) << c.what << ", put back";
  }
}

}  // namespace
}  // namespace tolvek
