#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/ui/Button.h"
#include "game/actors/GamePlayerCtl.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/app/GameApp.h"
#include "game/app/StartPlace.h"
#include "game/core/EventManager.h"
#include "game/core/SceneMaster.h"
#include "game/data/DataCtl.h"
#include "game/level/Context.h"
#include "game/level/GameplayCtl.h"
#include "game/level/GameplayUICtl.h"
#include "game/level/LevelManager.h"
#include "game/level/SubLevelReport.h"
#include "tests/game/level/LevelTestSupport.h"

namespace tolvek::leveltest {

// The whole game in this process, headless, on the shipped content: the real main scene, HUD and maps.
class GameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = std::filesystem::temp_directory_path() /
           ("tolvek_loop_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
  }
  void TearDown() override {
    Stop();
    std::filesystem::remove_all(_dir);
  }
  void Start(const std::string& script = "", std::optional<StartPlace> start = std::nullopt) {
    std::ofstream((_dir / "input.txt").string()) << script;
    GameOptions o;
    o.headless = true;
    o.frames = 100000;
    o.dataDir = (_dir / "data").string();
    o.contentDir = std::string(TOLVEK_SOURCE_DIR) + "/content";
    o.script = (_dir / "input.txt").string();
    o.start = start;
    _app = std::make_unique<GameApp>(o);
    ASSERT_TRUE(_app->Init());
    SubLevelReport::Instance().SetSink([this](const std::string& line) { Report.push_back(line); });
    ASSERT_TRUE(UntilControl()) << "the first map never opened for play";
  }
  void Stop() {
    if (!_app) return;
    // The run's skills live in a singleton: a test that gave the assassin skills must not hand them to the next.
    GamePlayerSkillManager::Instance().Reset();
    _app.reset();
    EventManager::Clear();
    Context::Instance().Clear();
    SceneMaster::Instance().Forget();
  }
  engine::Engine& Engine() { return _app->Engine(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine().Frame();
  }
  // Runs frames until `done` holds (checked before each frame); false when it did not within `limit`.
  bool Until(const std::function<bool()>& done, int limit = 1200) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Engine().Frame();
    }
    return done();
  }
  GameplayCtl* Controller() { return Engine().FindObjectOfType<GameplayCtl>(); }
  GamePlayerCtl* Player() { return Engine().FindObjectOfType<GamePlayerCtl>(); }
  GameplayUICtl* Hud() { return Context::Instance().Hud(); }
  tolvek::Player& Record() { return *DataCtl::Instance().Player; }
  std::string CurrentMap() {
    engine::Scene* s = SceneMaster::Instance().CurrentScene();
    return s && !SceneMaster::Instance().IsLoading() ? s->Name() : std::string();
  }
  // A map of `map` whose controller has opened control.
  bool UntilControl(const std::string& map = "") {
    return Until([&] {
      GameplayCtl* c = Controller();
      return c && !c->IsStopControl() && (map.empty() || CurrentMap() == map);
    });
  }
  // Puts the player at (level, sub) and loads that sub-level afresh.
  bool GoTo(int32_t level, int32_t sub) {
    Record().LastLevelId = level;
    Record().LastSubLevelId = sub;
    const std::string map = LevelManager::Instance().GetCurrentLevelConfig()->MapAssetName;
    LevelManager::Instance().ReloadLevel();
    return UntilControl(map);
  }
  // By name, or by a path from a root object ("Root/UIGameplay/StunnedCD/Fill") where names repeat.
  engine::GameObject* Find(const std::string& path) {
    const size_t slash = path.find('/');
    for (const auto& o : Engine().Objects()) {
      if (slash == std::string::npos) {
        if (o->Name() == path) return o.get();
      } else if (!o->GetTransform().Parent() && o->Name() == path.substr(0, slash)) {
        engine::Transform* t = o->GetTransform().Find(path.substr(slash + 1));
        if (t) return &t->GetGameObject();
      }
    }
    return nullptr;
  }
  // The first shown, interactable button of that name, as a player would find it on a screen.
  engine::ui::Button* ShownButton(const std::string& name) {
    for (engine::ui::Button* b : Engine().FindObjectsOfType<engine::ui::Button>()) {
      if (b->GetGameObject().Name() == name && b->GetGameObject().ActiveInHierarchy() && b->IsInteractable()) return b;
    }
    return nullptr;
  }
  // Presses the button whenever it is up, twice a second as an impatient player would (screens take their first
  // taps only once their opening has played), until `done` holds.
  bool PressUntil(const std::string& name, const std::function<bool()>& done, int limit = 600) {
    int frame = 0;
    return Until(
        [&] {
          if (done()) return true;
          engine::ui::Button* b = ShownButton(name);
          if (b && frame++ % 30 == 0) b->OnClick.Invoke();
          return false;
        },
        limit);
  }
  template <class Screen>
  bool Shown() {
    return Engine().FindObjectOfType<Screen>() != nullptr;
  }
  void WarpPlayer(engine::Vec3 to) {
    GamePlayerCtl* p = Player();
    ASSERT_NE(p, nullptr);
    p->GetGameObject().GetComponent<engine::NavMeshAgent>()->Warp(to);
    p->GetTransform().SetPosition(to);
  }

  // The player row as the database holds it now.
  struct SavedPlace {
    int level = -1, sub = -1, passCount = -1;
  };
  SavedPlace SavedPlayer() const {
    SavedPlace out;
    sqlite3* db = nullptr;
    const std::string path = (_dir / "data" / "tolvek.db").string();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT LastLevelId, LastSubLevelId, PassCount FROM Player", -1, &st, nullptr) ==
              SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW) {
        out = {sqlite3_column_int(st, 0), sqlite3_column_int(st, 1), sqlite3_column_int(st, 2)};
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
  }
  int ProgressRows(int level, int sub) const {
    int n = -1;
    sqlite3* db = nullptr;
    const std::string path = (_dir / "data" / "tolvek.db").string();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM LevelProgress WHERE LevelId = ? AND SubLevelId = ?", -1, &st,
                             nullptr) == SQLITE_OK) {
        sqlite3_bind_int(st, 1, level);
        sqlite3_bind_int(st, 2, sub);
        if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
  }

  QuietLog _log;
  std::vector<std::string> Report;
  std::filesystem::path _dir;
  std::unique_ptr<GameApp> _app;
};

}  // namespace tolvek::leveltest
