#include "game/core/Main.h"

#include <exception>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "game/core/Log.h"
#include "game/core/SceneMaster.h"
#include "game/core/StartupHooks.h"
#include "game/data/ConfigCtl.h"
#include "game/data/DB.h"
#include "game/data/DataCtl.h"
#include "game/data/SqlManager.h"

namespace tolvek {

namespace {
void LogStep(int step, const std::string& what) {
  Log::Info("Main: load step " + std::to_string(step) + "/6: " + what);
}

// One hook of a step; a point nothing is plugged into yet is passed at once.
engine::Task RunHook(StartupStep step, Main& main) {
  const StartupHooks& hooks = StartupHooks::Instance();
  if (!hooks.Has(step)) {
    Log::Debug(std::string("Main: nothing plugged in for ") + StartupStepName(step));
    co_return;
  }
  co_await hooks.Run(step, main);
}
}  // namespace

void Main::Start() {
  DB::Init(_sqlManager.Get());
  engine::DontDestroyOnLoad(&GetGameObject());
  StartTask(LoadRes());
}

void Main::Abort(const std::string& message) {
  Log::Error("Main: " + message + "; the game cannot start");
  if (engine::Engine::HasCurrent()) engine::Engine::Current().RequestQuit(1);
}

engine::Task Main::LoadRes() {
  _stage = Stage::Step1;
  LogStep(1, "adverts, configuration");
  co_await RunHook(StartupStep::InitAds, *this);
  co_await ConfigCtl::Instance().Load();
  // Everything after this reads the tables; half a configuration would fail far from the cause.
  if (ConfigCtl::Instance().LoadError()) {
    Abort("the configuration did not load");
    co_return;
  }

  _stage = Stage::Step2;
  LogStep(2, "game context");
  co_await RunHook(StartupStep::LoadContext, *this);

  _stage = Stage::Step3;
  LogStep(3, "effects");
  co_await RunHook(StartupStep::LoadEffects, *this);

  _stage = Stage::Step4;
  LogStep(4, "audio");
  co_await RunHook(StartupStep::LoadAudio, *this);

  _stage = Stage::Step5;
  LogStep(5, "save data, player, level");
  try {
    DataCtl::Instance().LoadGameData();
  } catch (const std::exception& e) {
    // Already logged with the statement; going on would start a run that can never be saved.
    Abort(std::string("the save data did not load (") + e.what() + ")");
    co_return;
  }
  co_await RunHook(StartupStep::LoadSkills, *this);
  co_await RunHook(StartupStep::InitPlayerAttr, *this);
  co_await RunHook(StartupStep::InitSkillList, *this);
  co_await RunHook(StartupStep::CheckBoostAttr, *this);
  if (std::optional<SubLevelScenes> level = StartupHooks::Instance().CurrentSubLevel()) {
    Log::Info("Main: entering " + level->MapAssetName + " style " + std::to_string(level->MapStyle));
    co_await SceneMaster::Instance().LoadScene(level->MapAssetName, level->MapStyle);
  } else if (StartupHooks::Instance().HasCurrentSubLevel()) {
    Log::Error("Main: the saved position names no sub-level of the level table; no level is loaded");
  }

  _stage = Stage::Step6;
  LogStep(6, "loading screen off, music, HUD, iris, periodic save");
  if (engine::GameObject* loading = LoadingNode.Get()) loading->SetActive(false);
  co_await RunHook(StartupStep::PlayBgm, *this);
  co_await RunHook(StartupStep::InitHud, *this);
  co_await RunHook(StartupStep::ShowTransition, *this);
  StartTask(SaveData());
  _stage = Stage::Done;
  Log::Info("Main: load sequence done");
}

engine::Task Main::SaveData() {
  for (;;) {
    // Game time: no save while the game is paused at time scale 0.
    co_await engine::WaitForSeconds{C_SAVE_INTERVAL};
    try {
      DataCtl::Instance().SaveGameData();
      ++_saveCount;
    } catch (const std::exception& e) {
      // The records stay in memory; the next period tries again.
      Log::Error(std::string("Main: periodic save failed: ") + e.what());
    }
  }
}

}  // namespace tolvek
