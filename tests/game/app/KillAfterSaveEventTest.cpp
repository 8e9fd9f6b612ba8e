#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AppLifecycle.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/actors/GameSkill.h"
#include "game/app/GameApp.h"
#include "game/core/EventManager.h"
#include "game/core/Main.h"
#include "game/core/SceneMaster.h"
#include "game/data/ConfigCtl.h"
#include "game/data/DB.h"
#include "game/data/DataCtl.h"
#include "game/data/FightSkillData.h"
#include "game/data/LevelProgress.h"
#include "game/data/Player.h"
#include "game/data/SqlDatabase.h"
#include "game/data/SqlStatement.h"
#include "game/level/Context.h"
#include "game/screens/GameUpgradePlayerAttr.h"
#include "tests/game/level/LevelTestSupport.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

// The whole game runs headless in a child process until it is in play; the case's event happens, and the child is
// killed with SIGKILL the moment the event's handlers return, long before the next periodic save. The parent then
// reopens the database the way a new start does and finds what the event wrote.
struct KillCase {
  const char* name;
  std::function<void(engine::Engine&)> event;  // runs in the child, after the gold was set to the case's value
  int64_t savedGold;                           // the gold the reopened database holds
  bool skillSaved;                             // whether the picked skill is in the database
  bool innateBought = false;                   // whether an innate purchase (and what it cost) is on disk
  bool advanced = false;                       // whether the move to the next sub-level is on disk
};

constexpr int64_t C_GOLD = 4242;
constexpr GameSkillType C_PICKED = GameSkillType::Backstab;

void Notify(engine::Engine& e, engine::AppEvent event) { e.GetSystem<engine::AppLifecycle>()->Notify(event); }

// Completes the sub-level and returns once the game has moved the player's place on (the move's saves run in the
// same step).
void Advance(engine::Engine& e) {
  EventManager::Notify(GameEvent::GameplayMissionCompleted);
  for (int i = 0; i < 10 && DataCtl::Instance().Player->LastSubLevelId == 0; ++i) e.Frame();
  if (DataCtl::Instance().Player->LastSubLevelId != 1) _exit(9);
}

// Buys an innate on the innate-upgrade screen and returns once the purchase has been applied (its roulette runs on
// real time while the clock stands still).
void BuyInnate(engine::Engine& e) {
  engine::GameObject* hud = engine::GameObject::Find("Root/UIGameplay");
  engine::GameObject* go = hud ? e.Assets().Instantiate(GameUpgradePlayerAttr::KEY, &hud->GetTransform()) : nullptr;
  auto* screen = go ? go->GetComponent<GameUpgradePlayerAttr>() : nullptr;
  if (!screen) _exit(7);
  e.Frame();
  bool applied = false;
  EventManager::AddListener(GameEvent::GameplayUpgradeInnate, screen,
                            [&applied](const EventParams&) { applied = true; });
  screen->OnUpgrade();
  for (int i = 0; i < 1200 && !applied; ++i) e.Frame();
  if (!applied) _exit(8);
}

[[noreturn]] void RunChild(const fs::path& data, const KillCase& c) {
  engine::Log::SetQuiet(true);
  GameOptions o;
  o.headless = true;
  o.frames = 100000;
  o.dataDir = data.string();
  o.contentDir = std::string(TOLVEK_SOURCE_DIR) + "/content";
  GameApp app(o);
  if (!app.Init()) _exit(3);
  for (int i = 0; i < 600 && !(Main::HasSceneInstance() && Main::Instance().IsLoaded()); ++i) app.Engine().Frame();
  if (!Main::HasSceneInstance() || !Main::Instance().IsLoaded()) _exit(4);
  DataCtl::Instance().Player->Gold = C_GOLD;
  const LevelSkill* conf = ConfigCtl::Instance().FindLevelSkillConfig(C_PICKED);
  if (!conf) _exit(5);
  GamePlayerSkillManager::Instance().AddSkill(std::make_shared<GameSkill>(*conf));
  c.event(app.Engine());
  ::raise(SIGKILL);
  _exit(6);  // never reached
}

TEST(KillAfterSaveEvent, WhatEachEventSavesIsInTheDatabaseAfterAKillRightAfterIt) {
  const std::vector<KillCase> cases = {
      {"no event: the loss window a periodic save leaves", [](engine::Engine&) {}, 0, false},
      {"window focus lost", [](engine::Engine& e) { Notify(e, engine::AppEvent::FocusLost); }, C_GOLD, false},
      {"minimised", [](engine::Engine& e) { Notify(e, engine::AppEvent::Minimised); }, C_GOLD, false},
      {"going to the background", [](engine::Engine& e) { Notify(e, engine::AppEvent::WillEnterBackground); }, C_GOLD,
       false},
      {"quit (window closed, Ctrl+Q)", [](engine::Engine& e) { Notify(e, engine::AppEvent::QuitRequested); }, C_GOLD,
       false},
      {"skill picked", [](engine::Engine&) { EventManager::Notify(GameEvent::GameplayBoostSkill); }, 0, true},
      {"innate bought", BuyInnate, C_GOLD, false, true},
      {"sub-level completed: the move on", Advance, C_GOLD, true, false, true},
  };
  leveltest::LoadShippedConfig();
  const int64_t price = ConfigCtl::Instance().FindInnateConsume(0);
  ASSERT_GT(price, 0);
  for (const KillCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path data = fs::temp_directory_path() / ("tolvek_kill_" + std::to_string(::getpid()));
    fs::remove_all(data);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) RunChild(data, c);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child did not reach the kill (exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";

    ASSERT_EQ(DataCtl::OpenDatabase(data.string()), "");
    {
      SqlStatement check(DB::Database().Handle(), "integrity", "pragma integrity_check");
      ASSERT_TRUE(check.Step());
      EXPECT_EQ(std::get<std::string>(check.Column(0)), "ok");
    }
    DataCtl::Instance().Init();
    ASSERT_TRUE(DataCtl::Instance().Player);
    const DataCtl& saved = DataCtl::Instance();
    EXPECT_EQ(saved.Player->Gold, c.savedGold - (c.innateBought ? price : 0));
    EXPECT_EQ(saved.Player->InnateLevel, c.innateBought ? 1 : 0);
    EXPECT_EQ(saved.Innates.size(), c.innateBought ? 1u : 0u);
    EXPECT_EQ(saved.Player->LastSubLevelId, c.advanced ? 1 : 0);
    bool reached = false;
    for (const LevelProgress& p : saved.LevelProgress) reached = reached || (p.LevelId == 1 && p.SubLevelId == 1);
    EXPECT_EQ(reached, c.advanced);
    bool found = false;
    for (const FightSkillData& s : DataCtl::Instance().FightSkillDatas) found = found || s.Type == C_PICKED;
    EXPECT_EQ(found, c.skillSaved);
    DataCtl::CloseDatabase();
    fs::remove_all(data);
  }
}

}  // namespace
}  // namespace tolvek
