#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/model/ParticleFrame.h"
#include "engine/render/model/ParticleSystem.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// One frame of particles with 2,000 alive: every emitter simulated one step, then the frame build that lists the
// instances and the draws. The emitters look like the game's (rate-fed loops with gravity, drag and colour keys,
// a local-space orbit), each kept at a steady count. "draws" is the number of instanced calls the drawer makes.
void BM_ParticlesSimulateAndBuild(benchmark::State& state) {
  engine::Engine e;
  const int emitters = static_cast<int>(state.range(0));
  const int perEmitter = 2000 / emitters;
  std::vector<engine::ParticleSystem*> systems;
  for (int i = 0; i < emitters; ++i) {
    engine::GameObject* go = engine::GameObject::Create("fx" + std::to_string(i));
    go->GetTransform().SetPosition({float(i % 10), 0.f, float(i / 10)});
    auto* p = go->AddComponent<engine::ParticleSystem>();
    p->Loop = true;
    p->Lifetime = {1.f, 1.f};
    p->Rate = float(perEmitter) * 1.1f;  // a life of 1 s at this rate fills the cap of `perEmitter`
    p->MaxParticles = perEmitter;
    p->Speed = {0.5f, 2.f};
    p->Shape = engine::ParticleSystem::ShapeKind::Sphere;
    p->Radius = 0.3f;
    p->Gravity = 2.f;
    p->Drag = 0.5f;
    p->Sizes = {0.5f, 1.f, 0.2f};
    p->Colors = {{1, 1, 1, 0}, {1, 0.6f, 0.2f, 1}, {1, 0.2f, 0, 0}};
    p->WorldSpace = i % 2 == 0;
    p->OrbitSpeed = i % 2 == 0 ? 0.f : 180.f;
    systems.push_back(p);
  }
  e.Frame();
  for (auto* p : systems) {
    p->Play();
    for (int k = 0; k < 70; ++k) p->Simulate(kFrame);  // past one life: the count is steady
  }
  engine::ParticleFrame frame;
  size_t alive = 0;
  for (auto _ : state) {
    for (auto* p : systems) p->Simulate(kFrame);
    frame.Build(e, {0, 12, -8});
    alive = frame.Instances().size();
    benchmark::DoNotOptimize(frame.Instances().data());
  }
  state.counters["particles"] = double(alive);
  state.counters["emitters"] = emitters;
  state.counters["draws"] = double(frame.Draws().size());
  state.SetLabel("per frame");
}
BENCHMARK(BM_ParticlesSimulateAndBuild)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
