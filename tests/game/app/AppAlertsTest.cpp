/*
 * Breaks saving and scene loading on purpose and checks the notice, the overlay and the exit code
 * that follow. The alerts run as an engine system, so a failure shows up only after a frame has
 * run. A save problem clears once a save succeeds, though the exit code stays 1, while a failed
 * scene load stays on screen.
 */
#include "game/app/AppAlerts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/data/DB.h"
#include "game/data/DataCtl.h"
#include "game/data/SqlDatabase.h"
#include "game/data/SqlError.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

class AppAlertsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetQuiet(true);
    _dir = fs::temp_directory_path() / ("tolvek_alerts_" + std::to_string(::getpid()));
    fs::remove_all(_dir);
    // The temporary directory also serves as the content path and holds no scenes, so the scene
    // loads below must fail.
    _engine = std::make_unique<engine::Engine>(engine::EngineConfig{1, _dir.string(), _dir.string(), 1.f / 60});
    ASSERT_EQ(DataCtl::OpenDatabase(_dir.string()), "");
    DataCtl::Instance().Init();
    _alerts = &_engine->AddSystem<AppAlerts>(*_engine, _dir.string());
  }
  void TearDown() override {
    // Undoes the set-up from the top: the engine, then the database, then the directory holding
    // its files.
    _engine.reset();
    DataCtl::CloseDatabase();
    fs::remove_all(_dir);
    engine::Log::SetQuiet(false);
  }
  // An overlay that doesn't exist counts as hidden, just like an inactive one.
  bool OverlayShown() const {
    engine::GameObject* overlay = engine::GameObject::Find("AppAlerts");
    return overlay && overlay->ActiveInHierarchy();
  }

  fs::path _dir;
  std::unique_ptr<engine::Engine> _engine;
  AppAlerts* _alerts = nullptr;
};

TEST_F(AppAlertsTest, FailingSavesShowWhereProgressIsLostUntilASaveGoesThrough) {
  _engine->Frame();
  EXPECT_EQ(_alerts->Notice(), "");
  EXPECT_FALSE(OverlayShown());
  EXPECT_EQ(_alerts->ExitCode(), 0);

  // With its table renamed, the save throws while the database stays open, so renaming it back is
  // enough to make saving work again.
  DB::Database().Execute("test", "alter table \"FightAttrData\" rename to \"Gone\"");
  EXPECT_THROW(DataCtl::Instance().SaveGameData(), SqlError);
  _engine->Frame();
  EXPECT_NE(_alerts->Notice().find("无法保存游戏进度"), std::string::npos) << _alerts->Notice();
  EXPECT_NE(_alerts->Notice().find("存档位置：" + _dir.string()), std::string::npos) << _alerts->Notice();
  EXPECT_TRUE(OverlayShown());
  EXPECT_EQ(_alerts->ExitCode(), 1);

  DB::Database().Execute("test", "alter table \"Gone\" rename to \"FightAttrData\"");
  DataCtl::Instance().SaveGameData();
  _engine->Frame();
  EXPECT_EQ(_alerts->Notice(), "");
  EXPECT_FALSE(OverlayShown());
  EXPECT_EQ(_alerts->ExitCode(), 1) << "a run that lost saves still fails";
}

TEST_F(AppAlertsTest, ASceneThatDoesNotLoadIsShownWithItsReasonAndStays) {
  _engine->Scenes().LoadSceneAsync("map_9_9", engine::LoadSceneMode::Additive);
  for (int i = 0; i < 3; ++i) _engine->Frame();
  EXPECT_NE(_alerts->Notice().find("游戏内容加载失败"), std::string::npos) << _alerts->Notice();
  EXPECT_NE(_alerts->Notice().find("scene \"map_9_9\": no scene with key \"map_9_9\""), std::string::npos)
      << _alerts->Notice();
  EXPECT_TRUE(OverlayShown());
  // The notice lives outside the scenes, so loading another scene does not take it away.
  _engine->Scenes().LoadScene("map_9_8");
  for (int i = 0; i < 3; ++i) _engine->Frame();
  EXPECT_TRUE(OverlayShown());
  // Both failed loads, the additive one and this one, are counted in one problem entry.
  EXPECT_NE(_alerts->Problems().front().find("2 scene load(s) failed"), std::string::npos);
}

}  // namespace
}  // namespace tolvek
