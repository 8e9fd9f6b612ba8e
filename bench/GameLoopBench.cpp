#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "GameBenchStart.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/actors/GamePlayerCtl.h"
#include "game/app/GameApp.h"
#include "game/core/EventManager.h"
#include "game/core/SceneMaster.h"
#include "game/level/Context.h"
#include "game/level/GameplayCtl.h"
#include "game/monsters/GameMonsterCtl.h"

namespace {

// The whole game, headless, on the first shipped map with all its monsters, HUD and level objects, the assassin
// running at the nearest living monster every frame and fighting it; each timed iteration is one whole frame
// (everything but drawing). "x real time" is game seconds simulated per second of wall time.
void BM_WholeShippedMapFrame(benchmark::State& state) {
  const auto data = std::filesystem::temp_directory_path() / ("tolvek_bench_loop_" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  engine::Log::SetQuiet(true);
  tolvek::GameOptions o;
  o.headless = true;
  o.frames = 1;
  o.dataDir = data.string();
  o.contentDir = std::string(TOLVEK_SOURCE_DIR) + "/content";
  {
    tolvek::GameApp app(o);
    if (!benchsupport::StartUntilControl(state, app)) return;
    engine::Engine& e = app.Engine();
    for (auto _ : state) {
      state.PauseTiming();
      if (auto* player = e.FindObjectOfType<tolvek::GamePlayerCtl>(); player && !player->IsDead()) {
        const engine::Vec3 at = player->GetTransform().Position();
        float best = std::numeric_limits<float>::max();
        engine::Vec3 goal = at;
        for (auto* m : e.FindObjectsOfType<tolvek::GameMonsterCtl>()) {
          if (m->IsDead()) continue;
          const float d = engine::Vec3::Distance(m->GetTransform().Position(), at);
          if (d < best) best = d, goal = m->GetTransform().Position();
        }
        if (best < std::numeric_limits<float>::max()) player->SprintTo(goal);
      }
      state.ResumeTiming();
      e.Frame();
    }
    state.counters["x real time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
  }
  tolvek::EventManager::Clear();
  tolvek::Context::Instance().Clear();
  tolvek::SceneMaster::Instance().Forget();
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_WholeShippedMapFrame)->Iterations(1800)->Unit(benchmark::kMicrosecond);

}  // namespace
