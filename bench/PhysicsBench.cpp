/*
 * Times the physics system's ray casts, sphere overlaps and trigger stage on small synthetic maps.
 * PhysicsMap scatters mixed colliders and prepares query points and directions in advance; ConeMap
 * lays out a walled map with monsters that step between sweeps. Both add a PhysicsWorld to an
 * engine of their own, place their objects and run one frame before any benchmark loop starts.
 * Rays go through the static Physics calls, while overlaps, syncing and trigger contacts use the
 * fixture's world reference.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "game/level/GameLayers.h"

namespace {

// 200 colliders over a 20 × 30 map: walls, monsters' capsules, pickups' spheres, every tenth a trigger.
struct PhysicsMap {
  engine::Engine engine;
  // Refers to a system held by engine, so engine must be declared, and so constructed, first.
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
      // The remainder picks the shape: 67 boxes, 67 capsules and 66 spheres. As 3 and 10 share no
      // factor, the triggers chosen below fall on all three shapes.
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
      // A draw at the circle's centre has no direction to normalize. A zero result is replaced by
      // +x, so no ray is cast with a zero direction.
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
      // 7 shares no factor with 1000, so the rays pair each point with a different direction: i =
      // 1 uses direction 7, i = 143 direction 1. The 10,000 casts are 1,000 distinct rays repeated
      // ten times. The mask has bits 0 to 2 set, while the colliders are spread over layers 0 to
      // 3.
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
      // Unlike the ray benchmark, this query takes all layers and asks for triggers too. One
      // result vector serves every call, so its storage can be reused.
      map.world.OverlapSphere(map.points[i], 3.f, engine::LayerMask::kAll, engine::QueryTriggerInteraction::Collide,
                              out);
      found += out.size();
    }
  }
  // Average number of colliders found per sphere, over 1,000 spheres in each iteration.
  state.counters["found_each"] = static_cast<double>(found) / (1000.0 * static_cast<double>(state.iterations()));
  state.SetLabel("1,000 spheres of radius 3");
}
BENCHMARK(BM_OverlapSphere1000Among200)->Unit(benchmark::kMillisecond);

// A frame's physics stage with 20 of the 200 moving (monsters walking): sync plus trigger contacts.
void BM_PhysicsStageWith20Moving(benchmark::State& state) {
  PhysicsMap map;
  std::vector<engine::Transform*> movers;
  for (auto& o : map.engine.Objects()) {
    // Capsules mark the monsters. The map has 67 of them, more than the 20 needed.
    if (movers.size() < 20 && o->GetComponent<engine::CapsuleCollider>()) movers.push_back(&o->GetTransform());
  }
  float t = 0;
  for (auto _ : state) {
    t += 0.02f;
    // Each step is 0.05 long and turns by 0.02 radians, so a mover goes round a circle of radius
    // about 2.5 in some 314 iterations instead of drifting off the map. The moves are inside the
    // timed part.
    for (auto* m : movers) m->SetPosition(m->Position() + engine::Vec3{std::sin(t), 0, std::cos(t)} * 0.05f);
    map.world.DispatchTriggerContacts();
  }
  state.SetLabel("per frame");
}
BENCHMARK(BM_PhysicsStageWith20Moving)->Unit(benchmark::kMicrosecond);

// A shipped-size map (20 × 30: floor, border, a dozen walls, a few pickups) with the player and `monsters` walking
// monsters, each carrying the two cones a monster model has: vision (radius 6, 90 degrees) and hearing (radius 3,
// all around), one ray every 2 degrees against the walls. One iteration is one frame's sweep of every cone through
// the general ray query; the monsters step between frames, so they stay moving bodies.
struct ConeMap {
  engine::Engine engine;
  engine::PhysicsWorld& world;
  std::vector<engine::Transform*> monsters;
  // Runs parallel to monsters: homes[i] is the point that Step moves monsters[i] around, so both
  // must be filled together.
  std::vector<engine::Vec3> homes;

  explicit ConeMap(int count) : world(engine.AddSystem<engine::PhysicsWorld>(engine)) {
    using tolvek::GameLayers;
    engine.Scenes().SetActiveScene(engine.Scenes().CreateScene("Bench"));
    auto box = [&](engine::Vec3 c, engine::Vec3 s, int layer) {
      auto* go = engine::GameObject::Create("Box");
      go->GetTransform().SetPosition(c);
      go->SetLayer(layer);
      go->AddComponent<engine::BoxCollider>()->Size = s;
    };
    box({10, -0.05f, 15}, {20, 0.1f, 30}, GameLayers::Ground);
    box({10, 1, -0.25f}, {20, 2, 0.5f}, GameLayers::Obstacle);
    box({10, 1, 30.25f}, {20, 2, 0.5f}, GameLayers::Obstacle);
    box({-0.25f, 1, 15}, {0.5f, 2, 30}, GameLayers::Obstacle);
    box({20.25f, 1, 15}, {0.5f, 2, 30}, GameLayers::Obstacle);
    for (int i = 0; i < 12; ++i) {
      float z = 2.5f + 2.2f * static_cast<float>(i);
      box({i % 2 == 0 ? 6.f : 14.f, 1, z}, {12, 2, 0.5f}, GameLayers::Obstacle);
    }
    // Pickups, player and monsters sit on layers other than Obstacle, the only one BM_ConeSweep
    // asks for. They fill the world without being targets of the rays.
    for (int i = 0; i < 4; ++i) {
      auto* go = engine::GameObject::Create("Pickup");
      go->GetTransform().SetPosition({3.f + 4.f * static_cast<float>(i), 0.5f, 1.2f});
      go->SetLayer(GameLayers::Trigger);
      go->AddComponent<engine::SphereCollider>()->IsTrigger = true;
    }
    auto* player = engine::GameObject::Create("Player");
    player->GetTransform().SetPosition({10, 1, 1.2f});
    player->SetLayer(GameLayers::Player);
    player->AddComponent<engine::CapsuleCollider>();
    engine::Random& r = engine.GetRandom();
    for (int i = 0; i < count; ++i) {
      auto* go = engine::GameObject::Create("Monster");
      // Homes keep 1 unit from the border and Step strays only 0.3 from them, so monsters stay
      // inside the outer walls.
      homes.push_back({r.NextFloat(1, 19), 1, r.NextFloat(1, 29)});
      go->GetTransform().SetPosition(homes.back());
      go->GetTransform().SetEulerAngles({0, r.NextFloat(0, 360), 0});
      go->SetLayer(GameLayers::Monster);
      go->AddComponent<engine::CapsuleCollider>();
      monsters.push_back(&go->GetTransform());
    }
    engine.Frame();
    // The monsters have walked once and a first query has seen them: what follows is a frame like any other.
    Step(0.f);
    engine::Physics::Raycast({10, 1, 15}, {1, 0, 0}, 1.f);
  }

  void Step(float t) {
    for (size_t i = 0; i < monsters.size(); ++i) {
      // Positions are computed from the home, not from the last position, so no error builds up
      // over many frames. Adding i to the angle keeps the monsters out of step with each other.
      monsters[i]->SetPosition(homes[i] + engine::Vec3{std::sin(t + float(i)), 0, std::cos(t + float(i))} * 0.3f);
    }
    // Hands the new positions to the physics world here, so that BM_ConeSweep, which calls Step
    // with timing paused, does not count this sync.
    world.SyncTransforms();
  }

  // Every cone's display rays of this frame: one every 2 degrees over the cone, from the monster's eyes.
  void Rays(std::vector<engine::Vec3>& origins, std::vector<engine::Vec3>& dirs, std::vector<float>& lengths) const {
    // The three vectors are filled in parallel, one index per ray. Clearing them lets the caller
    // reuse their storage from frame to frame.
    origins.clear();
    dirs.clear();
    lengths.clear();
    for (engine::Transform* m : monsters) {
      // Monsters stand at y = 1, so the eyes are at 1.5, within the walls' height of 0 to 2.
      const engine::Vec3 eye = m->Position() + engine::Vec3{0, 0.5f, 0};
      const float heading = engine::Vec3::Heading(m->Forward());
      for (auto [radius, angle] : {std::pair{6.f, 90.f}, std::pair{3.f, 360.f}}) {
        const int steps = static_cast<int>(angle / 2.f);
        // Both edges of the cone get a ray: 90 degrees gives 46 rays and 360 gives 181, so 227 per
        // monster and 2,270 for ten. In the full circle the first and last rays point the same
        // way.
        for (int i = 0; i <= steps; ++i) {
          origins.push_back(eye);
          // Sweeps from half the angle on one side of the heading to half on the other: heading 90
          // with a 90 degree cone runs from 45 to 135.
          dirs.push_back(engine::Vec3::FromHeading(heading - angle / 2.f + 2.f * static_cast<float>(i)));
          lengths.push_back(radius);
        }
      }
    }
  }
};

// The rays alone are timed (their directions, the cone's own work, are made between frames).
void BM_ConeSweep(benchmark::State& state) {
  ConeMap map(static_cast<int>(state.range(0)));
  const uint32_t obstacles = tolvek::GameLayers::Mask(tolvek::GameLayers::Obstacle);
  std::vector<engine::Vec3> origins, dirs;
  std::vector<float> lengths;
  int64_t rays = 0;
  float reach = 0, t = 0;
  for (auto _ : state) {
    state.PauseTiming();
    map.Step(t += 0.02f);
    map.Rays(origins, dirs, lengths);
    state.ResumeTiming();
    for (size_t i = 0; i < origins.size(); ++i) {
      engine::RaycastHit hit;
      // A miss counts as the full ray length, as an unblocked cone would reach. The sum goes to
      // DoNotOptimize so the casts cannot be dropped as unused.
      reach += engine::Physics::Raycast(origins[i], dirs[i], lengths[i], obstacles, &hit) ? hit.Distance : lengths[i];
    }
    rays += static_cast<int64_t>(origins.size());
  }
  benchmark::DoNotOptimize(reach);
  state.counters["monsters"] = static_cast<double>(state.range(0));
  state.counters["rays"] = static_cast<double>(rays) / static_cast<double>(state.iterations());
  // kIsRate divides the ray count by the measured time and kInvert turns that over, giving time
  // per ray beside the time per frame.
  state.counters["per_ray"] =
      benchmark::Counter(static_cast<double>(rays), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel("per frame");
}
BENCHMARK(BM_ConeSweep)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMicrosecond);

}  // namespace
