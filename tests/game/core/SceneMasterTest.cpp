/*
 * Checks how SceneMaster swaps levels, each a map scene paired with a style scene. The fixture
 * writes small scenes and a manifest to a temporary directory and starts an engine on it. Each
 * scene holds one probe that adds "+label" on waking and "-label" on destruction to a shared list.
 * The tests load levels through a task on a host object outside those scenes, then compare the
 * list to prove the order of unloading and loading.
 */
#include "game/core/SceneMaster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/task/Task.h"
#include "tests/game/core/CoreTestSupport.h"

namespace tolvek {
namespace {

// Shared by all probes because the engine creates them from scene data, where no pointer to a
// test's own list can be passed. Tests clear it before the load they want to observe.
std::vector<std::string> g_events;

// Records when a scene's object wakes and goes.
struct SceneProbe : engine::Component {
  std::string Label;
  void Awake() override { g_events.push_back("+" + Label); }
  void OnDestroy() override { g_events.push_back("-" + Label); }
};

// The label serves as both object name and probe field, so "m1" can be looked up with
// GameObject::Find and shows up in the list as "+m1".
std::string ProbeScene(const std::string& label) {
  return R"({"objects": [{"name": ")" + label + R"(", "components": [
    {"type": "SceneProbe", "fields": {"Label": ")" +
         label + R"("}}]}]})";
}

class SceneMasterTest : public ::testing::Test {
 protected:
  SceneMasterTest() : content("scenemaster") {
    engine::ComponentRegistry::Global().Register<SceneProbe>("SceneProbe").Field("Label", &SceneProbe::Label);
    // Only some pairs exist: style 1 of m1 needs m1_a, style 2 m1_b, and style 4 of m2 needs m2_d.
    // Leaving out m2_a gives the missing-scene test its case.
    const char* scenes[] = {"m1", "m1_a", "m1_b", "m2", "m2_d"};
    std::string manifest = "[";
    for (const char* key : scenes) {
      content.Write(std::string(key) + ".json", ProbeScene(key));
      // The manifest starts as "[", of size 1, so the first entry gets no comma and each later one
      // does.
      manifest += std::string(manifest.size() > 1 ? "," : "") + R"({"key": ")" + key +
                  R"(", "kind": "scene", "path": ")" + key + R"(.json"})";
    }
    content.Write("manifest.json", manifest + "]");
    eng = std::make_unique<engine::Engine>(engine::EngineConfig{.seed = 1, .contentDir = content.Path()});
    // SceneMaster outlives the engine of a single test, so scenes remembered from an earlier test
    // must be forgotten.
    SceneMaster::Instance().Forget();
    // Stands in for the main scene, which must survive every level switch.
    host = engine::GameObject::Create("Main")->AddComponent<SceneProbe>();
    host->Label = "main";
    // Drops whatever the host recorded on waking, so each test starts from an empty list.
    g_events.clear();
  }
  // The body runs before the members are destroyed, so the engine still exists while SceneMaster
  // forgets its scenes.
  ~SceneMasterTest() override { SceneMaster::Instance().Forget(); }

  // Runs one LoadScene to its end; the frames it took.
  int Load(const std::string& name, int style) {
    // The task is started on host, which is in neither scene of a pair, so unloading a level does
    // not destroy the task's owner.
    engine::TaskHandle task = host->StartTask(SceneMaster::Instance().LoadScene(name, style));
    return testing::StepUntil(
        *eng, [&] { return !task.Running(); }, 50);
  }

  static std::string SceneName(engine::Scene* s) { return s ? s->Name() : "(none)"; }

  // Declared before the engine and therefore destroyed after it, so the content directory is there
  // for the engine's whole life.
  testing::TempDir content;
  std::unique_ptr<engine::Engine> eng;
  SceneProbe* host = nullptr;
};

TEST_F(SceneMasterTest, FirstLoadUnloadsNothingAndMakesTheMapActive) {
  EXPECT_FALSE(SceneMaster::Instance().IsLoadedLevel());
  EXPECT_GT(Load("m1", 2), 0);
  EXPECT_EQ(g_events, (std::vector<std::string>{"+m1", "+m1_b"}));
  EXPECT_EQ(SceneName(SceneMaster::Instance().CurrentScene()), "m1");
  EXPECT_EQ(SceneName(SceneMaster::Instance().StyleScene()), "m1_b");
  EXPECT_EQ(SceneName(eng->Scenes().GetActiveScene()), "m1");
  EXPECT_TRUE(SceneMaster::Instance().IsLoadedLevel());
  // Objects made from now on belong to the map, so they go with it.
  EXPECT_EQ(engine::GameObject::Create("Spawned")->GetScene(), SceneMaster::Instance().CurrentScene());
}

TEST_F(SceneMasterTest, NextPairLoadsOnlyAfterBothScenesOfTheOldPairAreGone) {
  ASSERT_GT(Load("m1", 1), 0);
  g_events.clear();
  ASSERT_GT(Load("m2", 4), 0);
  // The exact order matters: both old scenes go before either new one wakes, and in each half the
  // map comes before its style scene.
  EXPECT_EQ(g_events, (std::vector<std::string>{"-m1", "-m1_a", "+m2", "+m2_d"}));
  EXPECT_EQ(eng->Scenes().GetSceneByName("m1"), nullptr);
  EXPECT_EQ(eng->Scenes().GetSceneByName("m1_a"), nullptr);
  EXPECT_NE(host->GetGameObject().GetScene(), nullptr) << "the main scene is never unloaded";
  EXPECT_EQ(SceneName(eng->Scenes().GetActiveScene()), "m2");
}

TEST_F(SceneMasterTest, ReloadingTheSameSubLevelGivesFreshCopies) {
  ASSERT_GT(Load("m1", 1), 0);
  // Weak references turn false once their object is destroyed, which shows below that the old
  // copies are really gone.
  engine::Weak<engine::GameObject> oldMap = engine::GameObject::Find("m1");
  engine::Weak<engine::GameObject> oldStyle = engine::GameObject::Find("m1_a");
  ASSERT_TRUE(oldMap);
  // The renamed object could not be found as "m1" afterwards, so a successful Find proves that the
  // map was built anew from its data.
  oldMap->SetName("changed during play");
  g_events.clear();
  ASSERT_GT(Load("m1", 1), 0);
  EXPECT_EQ(g_events, (std::vector<std::string>{"-m1", "-m1_a", "+m1", "+m1_a"}));
  EXPECT_FALSE(oldMap);
  EXPECT_FALSE(oldStyle);
  EXPECT_NE(engine::GameObject::Find("m1"), nullptr);
  size_t levelScenes = 0;
  // Adds 1 for each matching scene; a leftover copy of either would push the sum above 2.
  for (engine::Scene* s : eng->Scenes().LoadedScenes()) levelScenes += (s->Name() == "m1" || s->Name() == "m1_a");
  EXPECT_EQ(levelScenes, 2u);
}

TEST_F(SceneMasterTest, StyleOutsideOneToFourLoadsTheMapAlone) {
  testing::LogCapture log;
  for (int style : {0, 5}) {
    g_events.clear();
    ASSERT_GT(Load("m1", style), 0);
    // Only the last event is compared, because the second pass, style 5, first unloads the m1 left
    // by style 0 and so records "-m1" before "+m1".
    EXPECT_EQ(g_events.back(), "+m1") << style;
    EXPECT_EQ(SceneMaster::Instance().StyleScene(), nullptr) << style;
    EXPECT_EQ(SceneName(SceneMaster::Instance().CurrentScene()), "m1") << style;
  }
  EXPECT_TRUE(log.Contains("style 5, which is not 1 to 4"));
  // The pair is still replaced as a pair afterwards.
  g_events.clear();
  ASSERT_GT(Load("m2", 4), 0);
  EXPECT_EQ(g_events, (std::vector<std::string>{"-m1", "+m2", "+m2_d"}));
}

TEST_F(SceneMasterTest, MissingSceneIsLoggedAndLeftOut) {
  testing::LogCapture log;
  ASSERT_GT(Load("m2", 1), 0);  // there is no m2_a
  EXPECT_EQ(SceneName(SceneMaster::Instance().CurrentScene()), "m2");
  EXPECT_EQ(SceneMaster::Instance().StyleScene(), nullptr);
  EXPECT_TRUE(log.Contains("m2_a"));
  g_events.clear();
  ASSERT_GT(Load("m1", 1), 0);
  // Only "-m2" precedes the new pair, since the style scene of m2 was never loaded.
  EXPECT_EQ(g_events, (std::vector<std::string>{"-m2", "+m1", "+m1_a"}));
}

}  // namespace
}  // namespace tolvek
