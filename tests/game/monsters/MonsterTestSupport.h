/*
 * Gives monster tests a small map inside a real engine, assembled from JSON descriptions. The
 * constructor prepares the engine and empties global state, SetUp loads the interface and
 * configuration, and the Add methods only append to a shared array. Build turns that array into
 * objects in the map scene, so additions have to come before it and lookups after it. From then on
 * time passes only when a test steps frames. Several singletons outlive a test, which is why the
 * fixture resets state on the way in and out.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/assets/ObjectLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/actors/GamePlayerAttr.h"
#include "game/actors/GamePlayerCtl.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/app/GameApp.h"
#include "game/core/EventManager.h"
#include "game/data/ConfigCtl.h"
#include "game/data/DataCtl.h"
#include "game/level/Context.h"
#include "game/level/GameLayers.h"
#include "game/monsters/GameMonsterCtl.h"
#include "tests/support/LogCapture.h"

namespace tolvek::monstertest {

using nlohmann::json;

// Resolves the path against the source tree, so tests do not depend on the working directory. A
// file that cannot be opened yields an empty string rather than an error.
inline std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(TOLVEK_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline json Vec(float x, float y, float z) { return json::array({x, y, z}); }

// One patrol step as the maps write it.
inline json Step(int type, const std::string& point = "", float angle = 0.f, float duration = 1.f, float hold = 0.5f,
                 float delay = 0.f) {
  // All parameter groups are written whatever the type, and `angle` and `duration` go to both
  // Watch and Face. An empty `point` becomes a null reference.
  return {{"PartolType", type},
          {"Point", {{"Point", point.empty() ? json(nullptr) : json{{"ref", point}}}}},
          {"Watch", {{"Angle", angle}, {"Duration", duration}, {"WatchDuration", hold}}},
          {"Face", {{"Angle", angle}, {"Duration", duration}}},
          {"Delay", {{"DelayTime", delay}}}};
}

// A map as the shipped ones are made, in an engine reading the shipped content: the main scene's interface (for
// the HP canvas), the shipped configuration with the player on level 1's first map (id 101: monsters "1" to "3" of
// display 1), a 40 × 40 floor with a navigation mesh, and whatever walls, player and monsters a test adds.
class MonsterWorld : public ::testing::Test {
 protected:
  MonsterWorld()
      : engine(engine::EngineConfig{1, std::string(TOLVEK_SOURCE_DIR) + "/content", "unused", 1.f / 60.f}),
        physics(engine.AddSystem<engine::PhysicsWorld>(engine)),
        nav(engine.AddSystem<engine::NavMeshWorld>(engine)),
        events(engine.AddSystem<engine::ui::EventSystem>(engine)) {
    GameApp::RegisterAllComponents();
    GameApp::RegisterAssetKinds(engine.Assets());
    GameLayers::Apply(engine);
    EventManager::Clear();
    Context::Instance().Clear();
    engine.Scenes().SetActiveScene(engine.Scenes().CreateScene("Main"));
  }
  // Runs before the engine member is destroyed, so the context and the listeners are dropped while
  // the objects they may refer to still exist.
  ~MonsterWorld() override {
    Context::Instance().Clear();
    EventManager::Clear();
    DataCtl::Instance().Player.reset();
  }

  void SetUp() override {
    json main = json::parse(ReadSource("content/scenes/Main.json"));
    json doc = {{"objects", json::array()}};
    for (const auto& o : main["objects"]) {
      if (o.value("name", "") == "Root") doc["objects"].push_back(o);
    }
    ASSERT_EQ(engine::ObjectLoader::BuildScene(doc, "content/scenes/Main.json", engine.Assets()).Message(), "");
    engine::GameObject::Find("Root/Loading")->SetActive(false);
    Context& ctx = Context::Instance();
    ctx.RootCanvas = engine::GameObject::Find("Root")->GetComponent<engine::ui::Canvas>();
    ctx.MonsterHealthy = "p_monster_healthy";
    ctx.MonsterMark = "p_monster_mark";
    ConfigLoadResult r = ConfigCtl::Instance().LoadFromText(ReadSource("content/config/c_base.json"), "c_base.json");
    ASSERT_TRUE(r.Ok());
    DataCtl::Instance().Player.emplace();
    DataCtl::Instance().Player->LastLevelId = 1;
    DataCtl::Instance().Player->LastSubLevelId = 0;
    GamePlayerAttr::Instance().LoadFromConfig();
    {
      testsupport::LogCapture quiet;
      GamePlayerSkillManager::Instance().Reset();
    }
    // From here the map scene is the active one, so what Build and the tests create lands there,
    // apart from the interface in Main, and goes when the map is unloaded.
    mapScene = engine.Scenes().CreateScene("Map");
    engine.Scenes().SetActiveScene(mapScene);
    objects = json::array();
    // Ground has to stay the first entry, since AddWall reaches it as objects[0]. The floor box is
    // 0.1 thick and centred at -0.05, which puts its top at y = 0; it spans -20 to 20 in x and z.
    objects.push_back(
        {{"name", "Ground"},
         {"components", json::array({{{"type", "NavMeshSurface"}}})},
         {"children", json::array({{{"name", "Floor"},
                                    {"position", Vec(0, -0.05f, 0)},
                                    {"components", json::array({{{"type", "BoxCollider"},
                                                                 {"fields", {{"size", Vec(40, 0.1f, 40)}}}}})}}})}});
  }
  void TearDown() override {
    testsupport::LogCapture quiet;
    GamePlayerSkillManager::Instance().Reset();
  }

  // Walls become children of Ground, beneath its NavMeshSurface. `center.y` is ignored: the
  // collider is raised by half its height to stand on the floor, so a `size.y` of 2 reaches from 0
  // to 2.
  void AddWall(const std::string& name, engine::Vec3 center, engine::Vec3 size) {
    objects[0]["children"].push_back(
        {{"name", name},
         {"layer", "Obstacle"},
         {"position", Vec(center.x, 0, center.z)},
         {"components",
          json::array({{{"type", "BoxCollider"},
                        {"fields", {{"center", Vec(0, size.y / 2, 0)}, {"size", Vec(size.x, size.y, size.z)}}}}})}});
  }
  void AddPoint(const std::string& name, engine::Vec3 at) {
    objects.push_back({{"name", name}, {"position", Vec(at.x, at.y, at.z)}});
  }
  // The object must be called "Player": the LookAt reference is a path starting with that name,
  // and Build finds the controller by it. A capsule centre of 0.9 with height 1.8 puts the lower
  // end at the feet.
  void AddPlayer(engine::Vec3 at) {
    objects.push_back(
        {{"name", "Player"},
         {"tag", "Player"},
         {"layer", "Player"},
         {"position", Vec(at.x, at.y, at.z)},
         {"components",
          json::array(
              {{{"type", "GamePlayerCtl"},
                {"fields", {{"_targetMask", 2048}, {"_obstacleMaks", 512}, {"_lookAt", {{"ref", "Player/LookAt"}}}}}},
               {{"type", "NavMeshAgent"}, {"fields", {{"speed", 3.5}, {"stoppingDistance", 0.1}}}},
               {{"type", "CapsuleCollider"},
                {"fields", {{"center", Vec(0, 0.9f, 0)}, {"radius", 0.35}, {"height", 1.8}}}}})},
         {"children", json::array({{{"name", "LookAt"}, {"position", Vec(0, 1.2f, 0)}},
                                   {{"name", "p_player_display"}, {"template", "p_player_display"}}})}});
  }
  // A monster object named `name` (its id in the map's table) facing `yaw`, with the model its display id names.
  void AddMonster(const std::string& name, engine::Vec3 at, float yaw, json partols = json::array(), int display = 1,
                  json runaway = json::array()) {
    // `display` picks both the child's name and its template: 1 gives "p_monster_1_display".
    objects.push_back(
        {{"name", name},
         {"layer", "Monster"},
         {"position", Vec(at.x, at.y, at.z)},
         {"rotation", Vec(0, yaw, 0)},
         {"children", json::array({{{"name", "p_monster_" + std::to_string(display) + "_display"},
                                    {"template", "p_monster_" + std::to_string(display) + "_display"}}})},
         {"components",
          json::array({{{"type", "GameMonsterCtl"}, {"fields", {{"Partols", partols}, {"_runAwayPoints", runaway}}}},
                       {{"type", "NavMeshAgent"}, {"fields", {{"speed", 1.5}, {"stoppingDistance", 0.1}}}},
                       {{"type", "CapsuleCollider"},
                        {"fields", {{"center", Vec(0, 0.9f, 0)}, {"radius", 0.4}, {"height", 1.8}}}}})}});
  }

  // Builds what was added into the map scene and lets the navigation mesh bake.
  void Build() {
    // The array is not emptied afterwards, so a second call would build everything again.
    json doc = {{"objects", objects}};
    ASSERT_EQ(engine::ObjectLoader::BuildScene(doc, "test_map.json", engine.Assets()).Message(), "");
    Frames(2);
    if (engine::GameObject* p = engine::GameObject::Find("Player")) player = p->GetComponent<GamePlayerCtl>();
  }

  // Null when no such object exists or it has no controller.
  GameMonsterCtl* Monster(const std::string& name) const {
    engine::GameObject* go = engine::GameObject::Find(name);
    return go ? go->GetComponent<GameMonsterCtl>() : nullptr;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame();
  }
  // Adding 0.5 rounds to the nearest frame, so a product a hair under a whole number does not lose
  // one: 0.7 s is 42 frames. The 60 must match the frame time given to the engine.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }
  // Without the sync, physics queries made before the next frame could still find the colliders at
  // the old place.
  void Place(engine::GameObject& go, engine::Vec3 at) {
    go.GetTransform().SetPosition(at);
    physics.SyncTransforms();
  }

  // Declared before the system references because they are initialised from it.
  engine::Engine engine;
  engine::PhysicsWorld& physics;
  engine::NavMeshWorld& nav;
  engine::ui::EventSystem& events;
  engine::Scene* mapScene = nullptr;
  json objects;
  // Null unless Build found a player, and not cleared when the player is destroyed.
  GamePlayerCtl* player = nullptr;
};

// Every payload of one bus event, as it came.
class EventLog {
 public:
  explicit EventLog(GameEvent e) : _e(e) {
    // `this` is both the key for removal and the address the callback writes to, which is why
    // copying is ruled out below.
    EventManager::AddListener(e, this, [this](const EventParams& p) { Payloads.push_back(p); });
  }
  ~EventLog() { EventManager::RemoveListener(_e, this); }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;
  std::vector<EventParams> Payloads;

 private:
  GameEvent _e;
};

}  // namespace tolvek::monstertest
