#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/physics/BoxCollider.h"
#include "game/actors/GameActor.h"
#include "game/actors/GameActorAnimEvent.h"
#include "game/actors/GameActorDisplay.h"

namespace tolvek::actortest {

// The parameters every actor model offers, with one state: enough to read what the actor writes.
inline std::shared_ptr<const engine::AnimatorController> ActorController() {
  auto r = engine::AnimatorController::FromJson(nlohmann::json::parse(R"({
    "parameters": [{"name": "Movement Speed", "type": "int"}, {"name": "Attack", "type": "int"},
                   {"name": "Dead", "type": "trigger"}, {"name": "Skill", "type": "bool"}],
    "clips": {"idle": {"length": 1, "loop": true}},
    "defaultState": "Idle",
    "states": [{"name": "Idle", "clip": "idle"}]})"),
                                                "test_actor");
  EXPECT_TRUE(r.Ok()) << r.ErrorText();
  return r.Controller;
}

// A 40 × 40 floor around the origin with a baked navigation mesh, in an engine with a navigation world.
class ActorWorld : public ::testing::Test {
 protected:
  ActorWorld() : nav(engine.AddSystem<engine::NavMeshWorld>(engine)) {
    engine.Scenes().SetActiveScene(engine.Scenes().CreateScene("Map"));
    map = engine::GameObject::Create("Map");
    surface = map->AddComponent<engine::NavMeshSurface>();
    auto* floor = engine::GameObject::Create("Floor", &map->GetTransform());
    floor->GetTransform().SetPosition({0, -0.05f, 0});
    floor->AddComponent<engine::BoxCollider>()->Size = {40, 0.1f, 40};
  }

  // An actor of type T at `at` with a navigation agent and a model child carrying display, relay and animator.
  template <class T>
  T* MakeActor(const std::string& name, engine::Vec3 at, float moveSpeed = 1.5f) {
    auto* go = engine::GameObject::Create(name);
    go->GetTransform().SetPosition(at);
    go->SetActive(false);  // the creation step runs once the model is in place
    auto* agent = go->AddComponent<engine::NavMeshAgent>();
    agent->StoppingDistance = 0.1f;
    auto* model = engine::GameObject::Create("Model", &go->GetTransform());
    auto* animator = model->AddComponent<engine::Animator>();
    animator->SetController(ActorController());
    auto* display = model->AddComponent<GameActorDisplay>();
    display->MoveSpeed = moveSpeed;
    display->Animator = animator;
    display->EventHandler = model->AddComponent<GameActorAnimEvent>();
    T* actor = go->AddComponent<T>();
    go->SetActive(true);
    return actor;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame();
  }

  engine::Engine engine;
  engine::NavMeshWorld& nav;
  engine::GameObject* map = nullptr;
  engine::NavMeshSurface* surface = nullptr;
};

}  // namespace tolvek::actortest
