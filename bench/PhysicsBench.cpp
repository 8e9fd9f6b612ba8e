#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace {

// 200 colliders over a 20 × 30 map: walls, monsters' capsules, pickups' spheres, every tenth a trigger.
struct PhysicsMap {
  engine::Engine engine;
  engine::PhysicsWorld& world;
  std::vector<engine::Vec3> points;
  std::vector<engine::Vec3> dirs;

  PhysicsMap() : world(engine.AddSystem<engine::PhysicsWorld>(engine)) {
    engine.Scenes().SetActiveScene(engine.Scenes().CreateScene("Bench"));
    engine::Random& r = engine.GetRandom();
    for (int i = 0; i < 200; ++i) {
      auto* go = engine::GameObject::Create("c" + std::to_string(i));
      go->GetTransform().SetPosition({r.NextFloat(0, 20), 0.f, r.NextFloat(0, 30)});
      go->SetLayer(i % 4);
      engine::Collider* c;
      if (i % 3 == 0) {
        auto* b = go->AddComponent<engine::BoxCollider>();
        b->Size = {r.NextFloat(0.5f, 4), 2, r.NextFloat(0.5f, 4)};
        c = b;
      } else if (i % 3 == 1) {
        c = go->AddComponent<engine::CapsuleCollider>();
      } else {
        c = go->AddComponent<engine::SphereCollider>();
      }
      c->IsTrigger = i % 10 == 0;
    }
    engine.Frame();
    for (int i = 0; i < 1000; ++i) {
      points.push_back({r.NextFloat(0, 20), 0.5f, r.NextFloat(0, 30)});
      engine::Vec2 d = r.NextInsideUnitCircle();
      dirs.push_back(engine::Vec3{d.x, 0, d.y}.Normalized());
      if (dirs.back().SqrLength() == 0) dirs.back() = {1, 0, 0};
    }
  }
};

void BM_Raycast10000Among200(benchmark::State& state) {
  PhysicsMap map;
  int64_t hits = 0, rays = 0;
  for (auto _ : state) {
    rays += 10000;
    for (int i = 0; i < 10000; ++i) {
      engine::RaycastHit hit;
      hits += engine::Physics::Raycast(map.points[i % 1000], map.dirs[(i * 7) % 1000], 8.f, 0b0111u, &hit);
    }
  }
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(rays);
  state.SetLabel("10,000 rays of 8 units");
}
BENCHMARK(BM_Raycast10000Among200)->Unit(benchmark::kMillisecond);

void BM_OverlapSphere1000Among200(benchmark::State& state) {
  PhysicsMap map;
  size_t found = 0;
  std::vector<engine::Collider*> out;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      map.world.OverlapSphere(map.points[i], 3.f, engine::LayerMask::kAll, engine::QueryTriggerInteraction::Collide,
                              out);
      found += out.size();
    }
  }
  state.counters["found_each"] = static_cast<double>(found) / (1000.0 * static_cast<double>(state.iterations()));
  state.SetLabel("1,000 spheres of radius 3");
}
BENCHMARK(BM_OverlapSphere1000Among200)->Unit(benchmark::kMillisecond);

// A frame's physics stage with 20 of the 200 moving (monsters walking): sync plus trigger contacts.
void BM_PhysicsStageWith20Moving(benchmark::State& state) {
  PhysicsMap map;
  std::vector<engine::Transform*> movers;
  for (auto& o : map.engine.Objects()) {
    if (movers.size() < 20 && o->GetComponent<engine::CapsuleCollider>()) movers.push_back(&o->GetTransform());
  }
  float t = 0;
  for (auto _ : state) {
    t += 0.02f;
    for (auto* m : movers) m->SetPosition(m->Position() + engine::Vec3{std::sin(t), 0, std::cos(t)} * 0.05f);
    map.world.DispatchTriggerContacts();
  }
  state.SetLabel("per frame");
}
BENCHMARK(BM_PhysicsStageWith20Moving)->Unit(benchmark::kMicrosecond);

}  // namespace
