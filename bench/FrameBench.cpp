#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

// Three small behaviours of the kind a map's objects carry: one moves, one turns, one only reads.
struct Drift : engine::Component {
  float phase = 0;
  void Update() override {
    phase += engine::Time::DeltaTime();
    GetTransform().SetLocalPosition({std::sin(phase), 0, std::cos(phase)});
  }
};
struct Spin : engine::Component {
  void LateUpdate() override {
    GetTransform().SetLocalEulerAngles({0, static_cast<float>(engine::Time::FrameCount() % 360), 0});
  }
};
struct Watch : engine::Component {
  float sum = 0;
  void Update() override { sum += GetTransform().Position().x; }
};

// The same three with their own arithmetic taken out (a step along a line, turns from a table made once): what is
// left is the engine's share, the walk, the calls and the transforms' own work.
struct Step : engine::Component {
  void Update() override {
    engine::Transform& t = GetTransform();
    t.SetLocalPosition(t.LocalPosition() + engine::Vec3{0.001f, 0, 0});
  }
};
struct TableSpin : engine::Component {
  const std::vector<engine::Quat>* turns = nullptr;
  void LateUpdate() override {
    GetTransform().SetLocalRotation((*turns)[static_cast<size_t>(engine::Time::FrameCount() % 360)]);
  }
};

std::vector<engine::Quat> Turns() {
  std::vector<engine::Quat> turns;
  for (int d = 0; d < 360; ++d) turns.push_back(engine::Quat::Euler({0, static_cast<float>(d), 0}));
  return turns;
}

template <bool kEngineOnly>
void FrameWithObjects(benchmark::State& state) {
  engine::Engine e;
  const int count = static_cast<int>(state.range(0));
  const std::vector<engine::Quat> turns = Turns();
  for (int i = 0; i < count; ++i) {
    engine::GameObject* go = engine::GameObject::Create("o" + std::to_string(i));
    if constexpr (kEngineOnly) {
      go->AddComponent<Step>();
      go->AddComponent<TableSpin>()->turns = &turns;
    } else {
      go->AddComponent<Drift>();
      go->AddComponent<Spin>();
    }
    go->AddComponent<Watch>();
  }
  // A map also holds objects waiting switched off (pooled coins, hidden marks): their components wait to start.
  for (int i = 0; i < count / 10; ++i) {
    engine::GameObject* go = engine::GameObject::Create("idle" + std::to_string(i));
    go->AddComponent<Drift>();
    go->SetActive(false);
  }
  e.Frame();  // starts every component
  e.Frame();  // lets the first frame's one-off growth settle
  bench::AllocationCounter allocations;
  for (auto _ : state) e.Frame();
  state.counters["objects"] = count;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
  state.SetLabel(kEngineOnly ? "per frame, engine share" : "per frame");
}

void BM_FrameWithObjects(benchmark::State& state) { FrameWithObjects<false>(state); }
BENCHMARK(BM_FrameWithObjects)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
void BM_FrameWithObjectsEngineShare(benchmark::State& state) { FrameWithObjects<true>(state); }
BENCHMARK(BM_FrameWithObjectsEngineShare)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
