#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/KeyboardStick.h"
#include "game/actors/GamePlayerCtl.h"
#include "game/actors/GamePlayerHealthy.h"
#include "game/actors/GameplayJoystick.h"
#include "game/app/GameApp.h"
#include "game/core/EventManager.h"
#include "game/core/Main.h"
#include "game/core/SceneMaster.h"
#include "game/level/Context.h"
#include "game/level/GameplayCtl.h"

namespace {

std::filesystem::path BenchData(const char* tag) {
  auto dir =
      std::filesystem::temp_directory_path() / (std::string("tolvek_bench_") + tag + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

std::unique_ptr<tolvek::GameApp> StartGame(const std::filesystem::path& data) {
  tolvek::GameOptions o;
  o.headless = true;
  o.frames = 1;
  o.dataDir = data.string();
  o.contentDir = std::string(TOLVEK_SOURCE_DIR) + "/content";
  auto app = std::make_unique<tolvek::GameApp>(o);
  if (!app->Init()) return nullptr;
  return app;
}

void Forget() {
  tolvek::EventManager::Clear();
  tolvek::Context::Instance().Clear();
  tolvek::SceneMaster::Instance().Forget();
}

// The game the way it starts for a returning player: app set-up, splash, the main scene's load sequence, the first
// map. Ends on the frame the sequence is done (what the app did before the player existed, for comparison) and on
// the first frame the map takes joystick input (its iris has opened).
void BM_StartToFirstPlayableFrame(benchmark::State& state) {
  const auto data = BenchData("start");
  engine::Log::SetQuiet(true);
  int loadedFrames = 0, playableFrames = 0;
  double loadedSeconds = 0.0;
  for (auto _ : state) {
    Forget();
    auto begin = std::chrono::steady_clock::now();
    auto app = StartGame(data);
    if (!app) {
      state.SkipWithError("the game did not start");
      break;
    }
    engine::Engine& e = app->Engine();
    int frames = 0;
    bool loaded = false;
    for (; frames < 900; ++frames) {
      if (!loaded && tolvek::Main::HasSceneInstance() && tolvek::Main::Instance().IsLoaded()) {
        loaded = true;
        loadedFrames = frames;
        loadedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      }
      auto* ctl = e.FindObjectOfType<tolvek::GameplayCtl>();
      if (ctl && !ctl->IsStopControl()) break;
      e.Frame();
    }
    playableFrames = frames;
    if (frames >= 900) state.SkipWithError("the first map never took input");
    state.PauseTiming();
    app.reset();
    state.ResumeTiming();
  }
  Forget();
  engine::Log::SetQuiet(false);
  state.counters["frames_to_loaded"] = loadedFrames;
  state.counters["frames_to_playable"] = playableFrames;
  state.counters["ms_to_loaded"] = loadedSeconds * 1e3;
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_StartToFirstPlayableFrame)->Unit(benchmark::kMillisecond);

// One frame of the player's own logic on the first shipped map while the stick is held at its rim: the stick's
// report, the map controller's destination, the sprint, the player's late step (time scale, buffs, imposed speed,
// stamina, stealth countdown, the fight pose) and its bar following it on screen.
void BM_PlayerLogicPerFrame(benchmark::State& state) {
  const auto data = BenchData("player");
  engine::Log::SetQuiet(true);
  Forget();
  auto app = StartGame(data);
  if (!app) {
    state.SkipWithError("the game did not start");
    return;
  }
  engine::Engine& e = app->Engine();
  tolvek::GameplayCtl* ctl = nullptr;
  for (int i = 0; i < 900 && !(ctl && !ctl->IsStopControl()); ++i) {
    e.Frame();
    ctl = e.FindObjectOfType<tolvek::GameplayCtl>();
  }
  auto* player = e.FindObjectOfType<tolvek::GamePlayerCtl>();
  tolvek::GameplayJoystick* stick = tolvek::Context::Instance().UIJoystick.Get();
  if (!ctl || !player || !stick) {
    state.SkipWithError("no playable map");
    return;
  }
  // The keyboard holds the stick at its rim eastwards: a sprint every frame.
  auto* keys = e.GetSystem<engine::KeyboardStick>();
  keys->SetKey(engine::KeyboardStick::Key::Right, true);
  keys->SetKey(engine::KeyboardStick::Key::Sprint, true);
  e.Frame();
  tolvek::GamePlayerHealthy* bar = player->Healthy();
  int frame = 0;
  for (auto _ : state) {
    stick->LateUpdate();
    player->LateUpdate();
    if (bar) bar->LateUpdate();
    state.PauseTiming();
    // Back and forth, so the walls never stop the run.
    if (++frame % 120 == 0) {
      bool east = (frame / 120) % 2 == 0;
      keys->SetKey(engine::KeyboardStick::Key::Right, east);
      keys->SetKey(engine::KeyboardStick::Key::Left, !east);
    }
    e.Frame();
    state.ResumeTiming();
  }
  app.reset();
  Forget();
  engine::Log::SetQuiet(false);
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_PlayerLogicPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
