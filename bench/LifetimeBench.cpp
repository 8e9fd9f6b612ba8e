#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

namespace {

struct Part : engine::Component {
  int hits = 0;
};

// A map-like tree: roots with a few children each, every object with one component.
void BuildTree(int count) {
  engine::GameObject* root = nullptr;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* go = engine::GameObject::Create("o", (i % 8 != 0 && root) ? &root->GetTransform() : nullptr);
    go->AddComponent<Part>();
    if (i % 8 == 0) root = go;
  }
}

// Unloading a scene of N objects: the level switch. Reported per object; must stay flat as N grows.
void BM_UnloadScene(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Engine e;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Scene* s = e.Scenes().CreateScene("map");
    e.Scenes().SetActiveScene(s);
    BuildTree(count);
    e.Frame();  // everything starts
    auto op = e.Scenes().UnloadSceneAsync(s);
    state.ResumeTiming();
    e.Frame();  // the unload is carried out in the next frame's load step
    benchmark::DoNotOptimize(op->IsDone());
  }
  state.counters["ns/object"] = benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Fixed iterations: the untimed build of each scene dwarfs the timed unload, so a time budget would run for ages.
BENCHMARK(BM_UnloadScene)->Arg(1000)->Arg(8000)->Arg(64000)->Iterations(10)->Unit(benchmark::kMillisecond);

// Destroying N loose objects in one frame (a burst of coins and effects going at once).
void BM_DestroyObjects(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Engine e;
  std::vector<engine::GameObject*> made;
  for (auto _ : state) {
    state.PauseTiming();
    made.clear();
    for (int i = 0; i < count; ++i) made.push_back(engine::GameObject::Create("c"));
    for (engine::GameObject* go : made) go->AddComponent<Part>();
    e.Frame();
    state.ResumeTiming();
    for (engine::GameObject* go : made) engine::Destroy(go);
    e.Frame();
  }
  state.counters["ns/object"] = benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroyObjects)->Arg(1000)->Arg(8000)->Arg(64000)->Iterations(10)->Unit(benchmark::kMillisecond);

// Reading through a handle against reading through a raw pointer, over many live targets.
void BM_HandleDereference(benchmark::State& state) {
  engine::Engine e;
  std::vector<engine::Weak<Part>> handles;
  for (int i = 0; i < 4096; ++i) handles.emplace_back(engine::GameObject::Create("h")->AddComponent<Part>());
  for (auto _ : state) {
    int sum = 0;
    for (auto& h : handles) {
      if (Part* p = h.Get()) sum += p->hits;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["ns/deref"] = benchmark::Counter(4096.0 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HandleDereference);

void BM_RawDereference(benchmark::State& state) {
  engine::Engine e;
  std::vector<Part*> raw;
  for (int i = 0; i < 4096; ++i) raw.push_back(engine::GameObject::Create("h")->AddComponent<Part>());
  for (auto _ : state) {
    int sum = 0;
    for (Part* p : raw) {
      if (p) sum += p->hits;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["ns/deref"] = benchmark::Counter(4096.0 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RawDereference);

}  // namespace
