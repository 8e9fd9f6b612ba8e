#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "AllocationCounter.h"
#include "GameBenchStart.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/app/GameApp.h"
#include "game/app/StartPlace.h"
#include "game/core/EventManager.h"
#include "game/core/SceneMaster.h"
#include "game/level/Context.h"
#include "game/level/GameplayCtl.h"

namespace {

// The whole game headless with the bot playing from a new game at `place`, everything but drawing; each timed
// iteration is one frame. Frames before control first opens (the start-up sequence, the iris) are not timed.
void BotFrames(benchmark::State& state, const char* place, const char* name) {
  const auto data =
      std::filesystem::temp_directory_path() / (std::string("tolvek_bench_") + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  engine::Log::SetQuiet(true);
  tolvek::GameOptions o;
  o.headless = true;
  o.frames = 1;
  o.autoplay = true;
  o.dataDir = data.string();
  o.contentDir = std::string(TOLVEK_SOURCE_DIR) + "/content";
  std::string error;
  o.start = tolvek::StartPlace::Parse(place, error);
  {
    tolvek::GameApp app(o);
    if (!benchsupport::StartUntilControl(state, app)) return;
    engine::Engine& e = app.Engine();
    const double gameStart = e.GetTime().time;
    bench::AllocationCounter allocations;
    for (auto _ : state) {
      if (e.QuitRequested()) {
        state.SkipWithError("the bot ended its run before the benchmark did");
        break;
      }
      e.Frame();
    }
    // Game seconds (slow motion and paused screens count as they run) per second of wall time.
    state.counters["x real time"] = benchmark::Counter(e.GetTime().time - gameStart, benchmark::Counter::kIsRate);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Maps load and fights start along the way: not a steady frame, but the count shows what the bot's input costs.
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
  }
  tolvek::EventManager::Clear();
  tolvek::Context::Instance().Clear();
  tolvek::SceneMaster::Instance().Forget();
  tolvek::GamePlayerSkillManager::Instance().Reset();
  std::filesystem::remove_all(data);
}

// Simulation speed: the bot plays level 1 from its first map for a minute of game time, through the portals,
// the screens between maps and the loads of the next ones.
void BM_BotPlaysLevelOne(benchmark::State& state) { BotFrames(state, "1-1", "bot_level1"); }
BENCHMARK(BM_BotPlaysLevelOne)->Iterations(3600)->Unit(benchmark::kMicrosecond);

// Logic cost of one frame on the busiest shipped map (4-5: nine monsters with their cones, the boss, a moving
// wall): ten seconds of the bot going for the monsters.
void BM_BusiestMapFrame(benchmark::State& state) { BotFrames(state, "4-5", "bot_busiest"); }
BENCHMARK(BM_BusiestMapFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
