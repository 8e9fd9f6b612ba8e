#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/model/ParticleSystem.h"
#include "game/app/GameApp.h"
#include "game/presentation/GameEffectManager.h"
#include "tests/support/LogCapture.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

// The effects picture's scene runs headless too: every effect on its stand, its one-shots fired again each period.
TEST(ShowcaseRun, TheEffectsSceneShowsEveryEffectAndKeepsFiring) {
  testsupport::LogCapture log;
  const fs::path dir = fs::temp_directory_path() / ("tolvek_showcase_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  GameOptions o;
  o.headless = true;
  o.frames = 1;
  o.dataDir = (dir / "data").string();
  o.contentDir = std::string(TOLVEK_SOURCE_DIR) + "/content";
  o.startScene = "fx_showcase";
  {
    GameApp game(o);
    ASSERT_TRUE(game.Init());
    size_t most = 0;
    for (int i = 0; i < 240; ++i) {
      game.Engine().Frame();
      size_t live = 0;
      for (auto* p : game.Engine().FindObjectsOfType<engine::ParticleSystem>()) live += p->ParticleCount();
      most = std::max(most, live);
    }
    EXPECT_TRUE(log.Contains("effects showcase: 19 effects")) << log.All();
    EXPECT_EQ(GameEffectManager::Instance().EffectNames().size(), 19u);
    EXPECT_GT(most, 200u);
    // One period (1.6 s, 96 frames) later the same emitters are alive: each copy went as the next was fired.
    const size_t emitters = game.Engine().FindObjectsOfType<engine::ParticleSystem>().size();
    for (int i = 0; i < 96; ++i) game.Engine().Frame();
    EXPECT_EQ(game.Engine().FindObjectsOfType<engine::ParticleSystem>().size(), emitters);
    EXPECT_FALSE(log.Contains("E ")) << log.All();
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tolvek
