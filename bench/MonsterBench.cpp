#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/ObstacleRayGrid.h"
#include "engine/physics/ObstacleRayQueries.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/app/GameApp.h"
#include "game/core/EventManager.h"
#include "game/core/SceneMaster.h"
#include "game/level/Context.h"
#include "game/level/GameLayers.h"
#include "game/level/GameplayCtl.h"
#include "game/monsters/FieldOfView.h"
#include "game/monsters/GameMonsterCtl.h"
#include "game/monsters/GameMonsterHealthy.h"
#include "game/monsters/GameMonsterMark.h"

namespace {

std::filesystem::path BenchData(const char* tag) {
  auto dir =
      std::filesystem::temp_directory_path() / (std::string("tolvek_bench_") + tag + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

void Forget() {
  tolvek::EventManager::Clear();
  tolvek::Context::Instance().Clear();
  tolvek::SceneMaster::Instance().Forget();
}

// The first shipped map as the game starts it, playable.
std::unique_ptr<tolvek::GameApp> StartFirstMap(const std::filesystem::path& data) {
  tolvek::GameOptions o;
  o.headless = true;
  o.frames = 1;
  o.dataDir = data.string();
  o.contentDir = std::string(TOLVEK_SOURCE_DIR) + "/content";
  auto app = std::make_unique<tolvek::GameApp>(o);
  if (!app->Init()) return nullptr;
  engine::Engine& e = app->Engine();
  for (int i = 0; i < 900; ++i) {
    auto* ctl = e.FindObjectOfType<tolvek::GameplayCtl>();
    if (ctl && !ctl->IsStopControl()) return app;
    e.Frame();
  }
  return nullptr;
}

// One frame of `monsters` monsters' own logic on the first shipped map (its three and copies of them beside their
// posts, all patrolling): every monster's late step (sight, hearing, state machine, patrol, turn, imposed speed),
// both cones redrawn clipped by the walls, a fifth of a second's share of their searches, the marks and bars
// following them. The engine's own frame (navigation agents, physics, drawing lists) runs between timings.
void BM_MonsterLogicPerFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const auto data = BenchData("monsters");
  engine::Log::SetQuiet(true);
  Forget();
  auto app = StartFirstMap(data);
  if (!app) {
    state.SkipWithError("no playable map");
    return;
  }
  engine::Engine& e = app->Engine();
  std::vector<tolvek::GameMonsterCtl*> originals = e.FindObjectsOfType<tolvek::GameMonsterCtl>();
  if (originals.empty()) {
    state.SkipWithError("the map has no monster");
    return;
  }
  engine::Random rng(5);
  for (int i = static_cast<int>(originals.size()); i < count; ++i) {
    tolvek::GameMonsterCtl* from = originals[static_cast<size_t>(i) % originals.size()];
    engine::GameObject* copy = e.Assets().Instantiate(from->GetGameObject(), from->GetTransform().Parent());
    if (!copy) continue;
    engine::Vec2 p = rng.NextInsideUnitCircle() * 1.5f;
    copy->GetTransform().SetPosition(from->GetTransform().Position() + engine::Vec3{p.x, 0, p.y});
  }
  for (int i = 0; i < 30; ++i) e.Frame();
  std::vector<tolvek::GameMonsterCtl*> monsters = e.FindObjectsOfType<tolvek::GameMonsterCtl>();
  if (static_cast<int>(monsters.size()) != count) {
    state.SkipWithError("the copies did not all stay");
    return;
  }
  // The timed loop below is the only place these late steps run: the engine's frame between timings skips them.
  for (tolvek::GameMonsterCtl* m : monsters) {
    m->SetEnabled(false);
    for (tolvek::FieldOfView* f : {m->Fow(), m->HearingFow()}) {
      if (f) f->SetEnabled(false);
    }
    if (auto* bar = m->Healthy()) bar->SetEnabled(false);
    if (auto* mark = m->Mark()) mark->SetEnabled(false);
  }
  int64_t frames = 0, rays = 0;
  for (auto _ : state) {
    ++frames;
    for (tolvek::GameMonsterCtl* m : monsters) {
      m->LateUpdate();
      for (tolvek::FieldOfView* f : {m->Fow(), m->HearingFow()}) {
        if (!f) continue;
        f->DrawFieldOfView();
        rays += f->LastRayCount();
        // Searches run every 0.2 s: one frame in twelve at 60 frames a second, spread over the monsters.
        if ((frames + reinterpret_cast<uintptr_t>(f) / 64) % 12 == 0) f->FindVisibleTargets();
      }
      if (auto* bar = m->Healthy()) bar->LateUpdate();
      if (auto* mark = m->Mark()) mark->LateUpdate();
    }
    state.PauseTiming();
    e.Frame();
    state.ResumeTiming();
  }
  state.counters["monsters"] = count;
  state.counters["rays_per_frame"] = static_cast<double>(rays) / static_cast<double>(frames);
  state.SetLabel("per frame");
  app.reset();
  Forget();
  engine::Log::SetQuiet(false);
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_MonsterLogicPerFrame)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMicrosecond);

// Cone rays on the first shipped map (its walls as loaded), through the obstacle grid (arg 1) or the general
// query (arg 0): 10,000 rays from monster eye height, level, up to 6 units long.
void BM_ObstacleRaysOnAShippedMap(benchmark::State& state) {
  const bool grid = state.range(0) == 1;
  const auto data = BenchData("rays");
  engine::Log::SetQuiet(true);
  Forget();
  auto app = StartFirstMap(data);
  if (!app) {
    state.SkipWithError("no playable map");
    return;
  }
  engine::Engine& e = app->Engine();
  const uint32_t mask = tolvek::GameLayers::Mask(tolvek::GameLayers::Obstacle);
  engine::ObstacleRayGrid* g = engine::ObstacleRayQueries::Grid(e, mask);
  engine::Random rng(9);
  std::vector<engine::Vec3> origins, dirs;
  for (int i = 0; i < 10000; ++i) {
    origins.push_back({rng.NextFloat(-10, 10), 0.05f, rng.NextFloat(-15, 15)});
    float h = rng.NextFloat(0, 6.2831853f);
    dirs.push_back({std::sin(h), 0, std::cos(h)});
  }
  float reach = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < origins.size(); ++i) {
      engine::RaycastHit hit;
      bool h = grid ? g->Raycast(origins[i], dirs[i], 6.f, &hit)
                    : engine::Physics::Raycast(origins[i], dirs[i], 6.f, mask, &hit);
      hits += h;
      reach += h ? hit.Distance : 6.f;
    }
  }
  benchmark::DoNotOptimize(reach);
  state.counters["per_ray"] = benchmark::Counter(static_cast<double>(state.iterations()) * 10000.0,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["hit_share"] = static_cast<double>(hits) / (static_cast<double>(state.iterations()) * 10000.0);
  state.SetLabel(grid ? "obstacle grid" : "general query");
  app.reset();
  Forget();
  engine::Log::SetQuiet(false);
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_ObstacleRaysOnAShippedMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
