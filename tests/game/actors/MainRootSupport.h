#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "ActorTestSupport.h"
#include "PlayerDataSupport.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ObjectLoader.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/KeyboardStick.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SpriteAssets.h"
#include "game/actors/GamePlayerAttr.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/actors/GameplayJoystick.h"
#include "game/app/GameApp.h"
#include "game/level/Context.h"
#include "game/level/GameLayers.h"
#include "tests/support/LogCapture.h"

namespace tolvek::actortest {

// A skinned renderer on the model, so the actor has a material to fade (ModelSupport.cpp: the render and physics
// headers cannot meet in one file).
void AddSkinnedRenderer(engine::GameObject& model);
float MaterialFloat(GameActorDisplay& display, const char* name);

// The shipped main scene's interface ("Root": the joystick, the player bar, the stealth indicator, the HUD) built
// on its own in an engine that reads the shipped content, with the game context pointing at it; and a floor with
// a navigation mesh for the actors, as in ActorWorld.
class MainRootWorld : public ::testing::Test {
 protected:
  MainRootWorld()
      : engine(engine::EngineConfig{1, std::string(TOLVEK_SOURCE_DIR) + "/content", "unused", 1.f / 60.f}),
        physics(engine.AddSystem<engine::PhysicsWorld>(engine)),
        nav(engine.AddSystem<engine::NavMeshWorld>(engine)),
        events(engine.AddSystem<engine::ui::EventSystem>(engine)),
        keys(engine.AddSystem<engine::KeyboardStick>()) {
    GameApp::RegisterAllComponents();
    GameApp::RegisterAssetKinds(engine.Assets());
    GameLayers::Apply(engine);
    ClearPlayerData();
    Context::Instance().Clear();
    engine.Scenes().SetActiveScene(engine.Scenes().CreateScene("Main"));
  }
  ~MainRootWorld() override {
    Context::Instance().Clear();
    ClearPlayerData();
  }

  void SetUp() override {
    std::ifstream in(std::string(TOLVEK_SOURCE_DIR) + "/content/scenes/Main.json");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json main = nlohmann::json::parse(text.str());
    nlohmann::json doc = {{"objects", nlohmann::json::array()}};
    for (const auto& o : main["objects"]) {
      if (o.value("name", "") == "Root") doc["objects"].push_back(o);
    }
    ASSERT_EQ(doc["objects"].size(), 1u);
    std::string err = engine::ObjectLoader::BuildScene(doc, "content/scenes/Main.json", engine.Assets()).Message();
    ASSERT_EQ(err, "");
    root = engine::GameObject::Find("Root");
    ASSERT_NE(root, nullptr);
    // As after the start-up sequence: the loading screen is off.
    engine::GameObject::Find("Root/Loading")->SetActive(false);
    Context& ctx = Context::Instance();
    ctx.RootCanvas = root->GetComponent<engine::ui::Canvas>();
    ctx.UIJoystick = engine::GameObject::Find("Root/Joystick")->GetComponent<GameplayJoystick>();
    for (const char* name : {"youxi_79", "youxi_80"})
      ctx.UIAtlas.AddSprite(engine::ui::FindUiSprite(engine.Assets(), name));
    LoadConfigWithInnates({});
    GamePlayerAttr::Instance().LoadFromConfig();
    {
      testsupport::LogCapture quiet;  // no save database here: clearing its table is refused and logged
      GamePlayerSkillManager::Instance().Reset();
    }
    // The map: a floor the actors stand on.
    engine.Scenes().SetActiveScene(engine.Scenes().CreateScene("Map"));
    auto* map = engine::GameObject::Create("Map");
    map->AddComponent<engine::NavMeshSurface>();
    auto* floor = engine::GameObject::Create("Floor", &map->GetTransform());
    floor->GetTransform().SetPosition({0, -0.05f, 0});
    floor->AddComponent<engine::BoxCollider>()->Size = {60, 0.1f, 60};
  }
  void TearDown() override {
    testsupport::LogCapture quiet;
    GamePlayerSkillManager::Instance().Reset();
  }

  template <class T>
  T* MakeActor(const std::string& name, engine::Vec3 at, float moveSpeed = 1.5f) {
    auto* go = engine::GameObject::Create(name);
    go->GetTransform().SetPosition(at);
    go->SetActive(false);
    go->SetTag("Player");
    auto* agent = go->AddComponent<engine::NavMeshAgent>();
    agent->StoppingDistance = 0.1f;
    agent->Acceleration = 1000.f;  // speeds read at once, not after the ease-in
    auto* model = engine::GameObject::Create("Model", &go->GetTransform());
    auto* animator = model->AddComponent<engine::Animator>();
    animator->SetController(ActorController());
    AddSkinnedRenderer(*model);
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
  engine::PhysicsWorld& physics;
  engine::NavMeshWorld& nav;
  engine::ui::EventSystem& events;
  engine::KeyboardStick& keys;
  engine::GameObject* root = nullptr;
};

}  // namespace tolvek::actortest
