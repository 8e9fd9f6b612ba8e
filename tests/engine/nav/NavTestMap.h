#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/physics/BoxCollider.h"

// A 20 × 30 floor (x 0..20, z 0..30, top at y = 0) under a surface object, in an engine with a navigation world.
class NavTest : public ::testing::Test {
 protected:
  NavTest() : nav(engine.AddSystem<engine::NavMeshWorld>(engine)) {
    engine.Scenes().SetActiveScene(engine.Scenes().CreateScene("Map"));
    map = engine::GameObject::Create("Map");
    surface = map->AddComponent<engine::NavMeshSurface>();
    AddBox("Floor", {10, -0.05f, 15}, {20, 0.1f, 30});
  }

  engine::BoxCollider* AddBox(const std::string& name, engine::Vec3 center, engine::Vec3 size,
                              engine::GameObject* parent = nullptr) {
    auto* go = engine::GameObject::Create(name, &(parent ? parent : map)->GetTransform());
    go->GetTransform().SetPosition(center);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->Size = size;
    return box;
  }
  // A wall across the map at z = 15 from x = 0 to x = `until` (a gap beyond it when below 20).
  engine::BoxCollider* WallAcross(float until = 16.f) {
    return AddBox("Wall", {until * 0.5f, 1.5f, 15}, {until, 3, 0.5f});
  }
  void Bake() { ASSERT_TRUE(surface->Bake()) << surface->LastError(); }

  engine::NavMeshAgent* Agent(engine::Vec3 at, float speed = 3.5f) {
    auto* go = engine::GameObject::Create("Agent");
    go->GetTransform().SetPosition(at);
    auto* a = go->AddComponent<engine::NavMeshAgent>();
    a->Speed = speed;
    return a;
  }
  // Frames until the agent stops moving (or `maxFrames`); returns the frames it took.
  int RunUntilStill(engine::NavMeshAgent* a, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
      engine.Frame();
      if (i > 0 && a->Velocity().SqrLength() == 0.f) return i;
    }
    return maxFrames;
  }

  engine::Engine engine;
  engine::NavMeshWorld& nav;
  engine::GameObject* map = nullptr;
  engine::NavMeshSurface* surface = nullptr;
};

inline float Flat(engine::Vec3 a, engine::Vec3 b) {
  a.y = b.y = 0.f;
  return engine::Vec3::Distance(a, b);
}
