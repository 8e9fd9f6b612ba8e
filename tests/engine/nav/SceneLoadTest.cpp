/*
 * Brings maps described in JSON up through the engine's scene loader and checks that their
 * navigation mesh is baked along the way. The fixture writes a manifest and three scenes into a
 * temporary directory; each test starts an Engine there, requests one scene by its manifest key
 * and steps frames by hand, since loading is asynchronous. Results are then read from the loaded
 * components, from the load operation's error or from the captured log.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsComponents.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Notes in its Start whether the map's mesh was already there.
struct MeshProbe : Component {
  bool meshAtStart = false;
  void Start() override { meshAtStart = NavMesh::SamplePosition(GetTransform().Position(), 0.5f, nullptr); }
};

class SceneLoadTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side out of each other's directories.
  // Component types are registered before any load because the scene files refer to them by name.
  SceneLoadTest() : _dir(fs::temp_directory_path() / ("tolvek_nav_" + std::to_string(::getpid()))) {
    RegisterPhysicsComponents();
    RegisterNavComponents();
    ComponentRegistry::Global().Register<MeshProbe>("MeshProbe");
    fs::create_directories(_dir);
    Write("manifest.json", R"([{"key": "map_test", "kind": "scene", "path": "map_test.json"},
                               {"key": "map_bad", "kind": "scene", "path": "map_bad.json"},
                               {"key": "map_empty", "kind": "scene", "path": "map_empty.json"}])");
    Write("map_empty.json", R"({"objects": [{"name": "Map", "components": [{"type": "NavMeshSurface"}]}]})");
    // The floor's top lies at y = 0: -0.1 + 0.05 + half of 0.1. The wall's 30 units along x,
    // turned 90 degrees, run from z = -15 to 15, the floor's full depth, so no way round remains.
    // The gate covers 4.5 to 5.5 in x.
    Write("map_test.json", R"({"objects": [
      {"name": "Probe", "position": [3, 0, 3], "components": [{"type": "MeshProbe"}]},
      {"name": "Map", "components": [{"type": "NavMeshSurface", "fields": {"agentRadius": 0.4, "agentHeight": 1.8}}],
       "children": [
        {"name": "Floor", "position": [0, -0.1, 0], "components": [
          {"type": "BoxCollider", "fields": {"center": [0, 0.05, 0], "size": [20, 0.1, 30]}}]},
        {"name": "Wall", "position": [0, 0, 0], "rotation": [0, 90, 0], "components": [
          {"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [30, 2, 0.5]}}]},
        {"name": "Gate", "position": [5, 1, 0], "components": [
          {"type": "NavMeshObstacle", "fields": {"size": [1, 2, 1], "carveOnlyStationary": false,
                                                 "moveThreshold": 0.05}}]}
      ]},
      {"name": "Monster", "position": [-5, 0, 5], "components": [
        {"type": "NavMeshAgent", "fields": {"speed": 2.5, "stoppingDistance": 0.3, "updateRotation": false}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.6, "direction": "Z", "isTrigger": true}}]}
    ]})");
    Write("map_bad.json", R"({"objects": [{"name": "Monster", "components": [
        {"type": "CapsuleCollider", "fields": {"direction": "W"}}]}]})");
  }
  ~SceneLoadTest() override { fs::remove_all(_dir); }
  // The temporary stream closes at the end of the statement, so the file is complete before an
  // engine opens it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(_dir / name) << text; }
  std::string Dir() const { return _dir.string(); }

 private:
  fs::path _dir;
};

}  // namespace

TEST_F(SceneLoadTest, MapSceneBakesAsItLoadsWithItsFieldsRead) {
  Engine engine(EngineConfig{1, Dir(), "data", 1.f / 60});
  auto& nav = engine.AddSystem<NavMeshWorld>(engine);
  auto op = engine.Scenes().LoadSceneAsync("map_test");
  engine.Frame();
  ASSERT_TRUE(op->IsDone() && !op->Failed()) << op->Error();
  engine.Frame();

  auto* surface = GameObject::Find("Map")->GetComponent<NavMeshSurface>();
  EXPECT_FLOAT_EQ(surface->AgentRadius, 0.4f);
  ASSERT_TRUE(surface->IsBaked()) << surface->LastError();
  EXPECT_EQ(nav.ActiveSurface(), surface);
  // The probe stands ahead of the map in the file, so this also shows that being listed first does
  // not make its Start run before the bake.
  EXPECT_TRUE(GameObject::Find("Probe")->GetComponent<MeshProbe>()->meshAtStart);

  // The wall turned to run along z splits the map in two.
  EXPECT_FALSE(NavMesh::IsReachable({-5, 0, 5}, {5, 0, 5}));
  EXPECT_TRUE(NavMesh::IsReachable({-5, 0, 5}, {-5, 0, -12}));

  auto* gate = GameObject::Find("Map/Gate")->GetComponent<NavMeshObstacle>();
  EXPECT_FALSE(gate->CarveOnlyStationary);
  EXPECT_FLOAT_EQ(gate->MoveThreshold, 0.05f);
  EXPECT_TRUE(gate->IsCarved());
  // The gate's nearest sides are 0.5 from this point, so a search of 0.5 cannot get past the hole
  // it cuts.
  EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 0}, 0.5f, nullptr));

  GameObject* monster = GameObject::Find("Monster");
  auto* agent = monster->GetComponent<NavMeshAgent>();
  EXPECT_FLOAT_EQ(agent->Speed, 2.5f);
  EXPECT_FLOAT_EQ(agent->StoppingDistance, 0.3f);
  EXPECT_FALSE(agent->UpdateRotation);
  EXPECT_TRUE(agent->IsOnNavMesh());
  auto* capsule = monster->GetComponent<CapsuleCollider>();
  EXPECT_EQ(capsule->Direction, CapsuleDirection::Z);
  EXPECT_TRUE(capsule->IsTrigger);
  // Lying along z the capsule is as long as its height, 1.6; upright it would measure only 2 * 0.3
  // = 0.6 here.
  EXPECT_NEAR(capsule->WorldBounds().Size().z, 1.6f, 1e-5f);
}

TEST_F(SceneLoadTest, BadFieldValueNamesTheField) {
  Log::SetQuiet(true);
  Engine engine(EngineConfig{1, Dir(), "data", 1.f / 60});
  auto op = engine.Scenes().LoadSceneAsync("map_bad");
  engine.Frame();
  // Restored before the assertions, because a failing ASSERT returns at once and would leave the
  // log quiet for later tests.
  Log::SetQuiet(false);
  ASSERT_TRUE(op->IsDone());
  ASSERT_TRUE(op->Failed());
  EXPECT_NE(op->Error().find("field \"direction\""), std::string::npos) << op->Error();
  EXPECT_NE(op->Error().find("\"W\""), std::string::npos) << op->Error();
}

TEST_F(SceneLoadTest, MapThatCannotBakeSaysSoOnceNamingItsScene) {
  std::vector<std::string> errors;
  Log::SetQuiet(true);
  // The sink holds a reference to the local vector, so it has to be taken out again before this
  // test returns.
  Log::SetSink([&](char level, std::string_view m) {
    if (level == 'E') errors.emplace_back(m);
  });
  {
    Engine engine(EngineConfig{1, Dir(), "data", 1.f / 60});
    engine.AddSystem<NavMeshWorld>(engine);
    engine.Scenes().LoadSceneAsync("map_empty");
    // Several frames, so that a failure reported anew in each one would show up as more than one
    // error.
    for (int i = 0; i < 3; ++i) engine.Frame();
    EXPECT_FALSE(GameObject::Find("Map")->GetComponent<NavMeshSurface>()->IsBaked());
  }
  Log::SetSink(nullptr);
  Log::SetQuiet(false);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("NavMeshSurface \"Map\" in scene \"map_empty\": bake failed"), std::string::npos)
      << errors[0];
}
