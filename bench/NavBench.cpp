/*
 * Times navigation work: baking a NavMeshSurface, finding paths across it and running frames with
 * walking agents. The synthetic benchmarks each build their own NavMap, whose constructor also
 * bakes the surface while it gathers points on the mesh, so queries and agents start on a ready
 * mesh. The shipped-map benchmark loads a real scene into an engine set up by hand instead. It is
 * registered during static initialization, once for each matching scene file found in the content
 * directory.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/anim/AnimComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/model/RenderComponents.h"
#include "game/app/GameApp.h"
#include "game/level/GameLayers.h"

namespace {

// A 20 × 30 map: floor, border and a dozen walls, the shape the shipped maps have.
struct NavMap {
  engine::Engine engine;
  // Refers to the system that AddSystem creates in engine, so engine must stay declared above it:
  // members are initialized in declaration order.
  engine::NavMeshWorld& nav;
  engine::NavMeshSurface* surface = nullptr;
  std::vector<engine::Vec3> spots;

  NavMap() : nav(engine.AddSystem<engine::NavMeshWorld>(engine)) {
    engine.Scenes().SetActiveScene(engine.Scenes().CreateScene("Bench"));
    auto* root = engine::GameObject::Create("Map");
    surface = root->AddComponent<engine::NavMeshSurface>();
    auto box = [&](engine::Vec3 c, engine::Vec3 s) {
      auto* go = engine::GameObject::Create("Box", &root->GetTransform());
      go->GetTransform().SetPosition(c);
      go->AddComponent<engine::BoxCollider>()->Size = s;
    };
    // Height 0.1 centred on -0.05 puts the floor's top at y = 0, the height sampled below. The
    // borders lie just outside the floor: the first spans z from -0.5 to 0.
    box({10, -0.05f, 15}, {20, 0.1f, 30});
    box({10, 1, -0.25f}, {20, 2, 0.5f});
    box({10, 1, 30.25f}, {20, 2, 0.5f});
    box({-0.25f, 1, 15}, {0.5f, 2, 30});
    box({20.25f, 1, 15}, {0.5f, 2, 30});
    for (int i = 0; i < 12; ++i) {
      float z = 2.5f + 2.2f * static_cast<float>(i);
      bool left = i % 2 == 0;
      // Walls 12 wide on a floor 20 wide leave a gap at alternating ends: centre 6 covers x 0 to
      // 12, centre 14 covers 8 to 20. Paths along z must therefore zig-zag.
      box({left ? 6.f : 14.f, 1, z}, {12, 2, 0.5f});
    }
    engine::Random& r = engine.GetRandom();
    while (spots.size() < 200) {
      engine::NavMeshHit hit;
      // Once the surface is baked, IsBaked skips the Bake call. Points with no mesh within 0.3 are
      // dropped and drawn again, so the loop ends with 200 usable spots.
      if (surface->IsBaked() || surface->Bake()) {
        if (engine::NavMesh::SamplePosition({r.NextFloat(0, 20), 0, r.NextFloat(0, 30)}, 0.3f, &hit)) {
          spots.push_back(hit.Position);
        }
      }
    }
  }
};

void BM_BakeMap20x30TwelveWalls(benchmark::State& state) {
  NavMap map;
  for (auto _ : state) {
    bool ok = map.surface->Bake();
    benchmark::DoNotOptimize(ok);
  }
  state.counters["polys"] = map.surface->PolygonCount();
}
BENCHMARK(BM_BakeMap20x30TwelveWalls)->Unit(benchmark::kMillisecond);

void BM_CalculatePath1000(benchmark::State& state) {
  NavMap map;
  engine::NavMeshPath path;
  int complete = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      // 37 shares no factor with 200, so the goals run through all spots: i = 0 goes from 0 to 11,
      // i = 1 from 1 to 48. Pairs repeat after 200 calls, and start and goal indices never
      // coincide.
      engine::NavMesh::CalculatePath(map.spots[i % 200], map.spots[(i * 37 + 11) % 200], &path);
      complete += path.Status == engine::NavMeshPathStatus::Complete;
    }
  }
  benchmark::DoNotOptimize(complete);
  state.SetLabel("1,000 paths across the map");
}
BENCHMARK(BM_CalculatePath1000)->Unit(benchmark::kMillisecond);

// 20 monsters walking the zig-zag map: the agents' share of a frame.
void BM_Frame20Agents(benchmark::State& state) {
  NavMap map;
  std::vector<engine::NavMeshAgent*> agents;
  for (int i = 0; i < 20; ++i) {
    auto* go = engine::GameObject::Create("m" + std::to_string(i));
    go->GetTransform().SetPosition(map.spots[static_cast<size_t>(i)]);
    agents.push_back(go->AddComponent<engine::NavMeshAgent>());
  }
  map.engine.Frame();
  size_t k = 0;
  for (auto _ : state) {
    for (auto* a : agents) {
      // All agents draw from one counter, which wraps at the end of spots. Agents that arrive get
      // a new goal at once, so the timing includes path requests as well as walking.
      if (!a->HasPath() || a->RemainingDistance() < 0.1f) a->SetDestination(map.spots[k++ % map.spots.size()]);
    }
    map.engine.Frame();
  }
  state.SetLabel("per frame");
}
BENCHMARK(BM_Frame20Agents)->Unit(benchmark::kMicrosecond);

// The bake a shipped map costs when its scene loads: the map is loaded once as the game loads it, then its surface
// is baked again and again from the colliders it holds.
void BM_BakeShippedMap(benchmark::State& state, const std::string& key) {
  // No GameApp is created here, so components, layers, asset kinds and the nav system are set up
  // by hand before the scene loads.
  tolvek::GameApp::RegisterAllComponents();
  engine::Log::SetQuiet(true);
  const std::string data =
      (std::filesystem::temp_directory_path() / ("tolvek_bench_nav_" + std::to_string(::getpid()))).string();
  engine::Engine e(engine::EngineConfig{1, std::string(TOLVEK_SOURCE_DIR) + "/content", data, 1.f / 60.f});
  tolvek::GameLayers::Apply(e);
  engine::RegisterRenderAssetKinds(e.Assets());
  engine::RegisterAnimAssetKinds(e.Assets());
  e.AddSystem<engine::NavMeshWorld>(e);
  auto op = e.Scenes().LoadScene(key);
  for (int i = 0; i < 10 && !op->IsDone(); ++i) e.Frame();
  // Logging comes back before the check, so the early return leaves it on too.
  engine::Log::SetQuiet(false);
  auto surfaces = e.FindObjectsOfType<engine::NavMeshSurface>();
  if (!op->IsDone() || op->Failed() || surfaces.size() != 1) {
    state.SkipWithError(("map \"" + key + "\" did not load with one NavMeshSurface").c_str());
    return;
  }
  engine::NavMeshSurface& surface = *surfaces.front();
  for (auto _ : state) {
    if (!surface.Bake()) {
      state.SkipWithError(surface.LastError().c_str());
      break;
    }
  }
  state.counters["polys"] = surface.PolygonCount();
}

// One benchmark per map scene of the content (map_<level>_<sub-level>; style scenes carry a suffix).
const bool kShippedMapBakes = [] {
  std::vector<std::string> keys;
  std::error_code ec;
  const std::regex mapKey("map_[0-9]+_[0-9]+");
  // regex_match needs the whole stem to fit: map_1_2 is taken, map_1_2_snow is not. With the error
  // code, a directory that cannot be opened gives no entries instead of an exception.
  for (const auto& f :
       std::filesystem::directory_iterator(std::string(TOLVEK_SOURCE_DIR) + "/content/scenes/maps", ec)) {
    std::string stem = f.path().stem().string();
    if (f.path().extension() == ".json" && std::regex_match(stem, mapKey)) keys.push_back(stem);
  }
  // Directory order is unspecified. Sorting as text keeps the order stable, though map_10_1 comes
  // before map_2_1.
  std::sort(keys.begin(), keys.end());
  for (const std::string& key : keys) {
    benchmark::RegisterBenchmark(("BM_BakeShippedMap/" + key).c_str(), BM_BakeShippedMap, key)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
