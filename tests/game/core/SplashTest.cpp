/*
 * Runs the start-up path from the splash scene to a loaded main scene without a window. The
 * fixture registers the real components, then walks both scene files and registers inert
 * replacements for the names this program lacks, so the shipped content can load. The main test
 * follows the logo's fade, the request for the main scene and the removal of the splash, within
 * the frame budget of a headless run. A separate test covers a splash that has no logo.
 */
#include "game/core/SplashCtl.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAssets.h"
#include "engine/ui/UiActionRegistry.h"
#include "engine/ui/UiComponents.h"
#include "game/core/CoreComponents.h"
#include "game/core/Main.h"
#include "game/core/SceneMaster.h"
#include "game/core/StartupHooks.h"
#include "tests/game/core/CoreTestSupport.h"

namespace tolvek {
namespace {

// Component types and button actions a scene names that nothing registered in this program: they belong to
// subsystems above the framework and load as inert stand-ins here.
void StandInForOthers(engine::AssetStore& store, const std::string& sceneKey) {
  const engine::Asset* scene = store.Get(sceneKey);
  // A fatal assertion returns from this function only; the fixture's constructor goes on after it.
  ASSERT_NE(scene, nullptr) << sceneKey;
  auto& actions = engine::ui::UiActionRegistry::Global();
  // Held in a std::function so the lambda can call itself through the reference it captures;
  // objects nest to any depth through "children".
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& object) {
    for (const auto& c : object.value("components", nlohmann::json::array())) {
      engine::ComponentRegistry::Global().RegisterRaw(c.value("type", ""));
      const nlohmann::json fields = c.value("fields", nlohmann::json::object());
      // Absent keys fall back to empty arrays or objects, so components without fields or click
      // actions pass through without a special case.
      for (const auto& call : fields.value("onClick", nlohmann::json::array())) {
        const std::string name = call.value("action", "");
        // A name that already has a handler keeps it; only unknown names get one that does
        // nothing.
        if (!actions.Find(name)) actions.Register(name, [](engine::GameObject&) {});
      }
    }
    for (const auto& child : object.value("children", nlohmann::json::array())) walk(child);
  };
  for (const auto& root : scene->Json()["objects"]) walk(root);
}

// The shipped Splash and Main scenes on a real engine, stepped headless as the app runs them.
class SplashTest : public ::testing::Test {
 protected:
  SplashTest() : data("splash_data") {
    // The real types are registered before StandInForOthers runs, since that goes over every
    // component type named in the scenes, these included.
    RegisterCoreComponents();
    engine::ui::RegisterUiComponents();
    // Hooks and scenes are held by process-wide instances, so what an earlier test left there is
    // cleared before the engine starts.
    StartupHooks::Instance().Clear();
    SceneMaster::Instance().Forget();
    eng = std::make_unique<engine::Engine>(engine::EngineConfig{
        .seed = 1, .contentDir = std::string(TOLVEK_SOURCE_DIR) + "/content", .dataDir = data.Path()});
    // The main scene's images name sprites of the "ui" list, as the app's asset kinds read them.
    engine::ui::RegisterSpriteAssetKinds(eng->Assets());
    // Must come before any scene is loaded, because loading looks up the types and actions by
    // name.
    StandInForOthers(eng->Assets(), "Splash");
    StandInForOthers(eng->Assets(), "Main");
  }
  ~SplashTest() override {
    // The engine and its scenes are torn down first, then SceneMaster is cleared for the next
    // test.
    eng.reset();
    SceneMaster::Instance().Forget();
  }

  testing::TempDir data;
  std::unique_ptr<engine::Engine> eng;
};

TEST_F(SplashTest, LogoFadesInOverTwoSecondsThenMainReplacesTheSplashAndLoads) {
  eng->Scenes().LoadScene("Splash");
  ASSERT_GE(testing::StepUntil(
                *eng, [] { return engine::GameObject::Find("Splash") != nullptr; }, 5),
            0);
  auto* splash = engine::GameObject::Find("Splash")->GetComponent<SplashCtl>();
  ASSERT_NE(splash, nullptr);
  engine::ui::Image* logo = splash->ImgLogo.Get();
  ASSERT_NE(logo, nullptr);
  eng->Frame();  // Start
  EXPECT_FLOAT_EQ(logo->Alpha(), 0.f);

  const double fadeStart = engine::Time::Now();
  // A negative value means not sampled yet, as a real alpha starts at 0.
  float alphaAtOneSecond = -1.f;
  ASSERT_GE(testing::StepUntil(
                *eng,
                [&] {
                  // Samples once, on the first step at least one second into the fade; later steps
                  // find the value set and leave it alone.
                  if (alphaAtOneSecond < 0.f && engine::Time::Now() - fadeStart >= 1.0)
                    alphaAtOneSecond = logo->Alpha();
                  return splash->IsMainRequested();
                },
                200),
            0);
  EXPECT_GT(alphaAtOneSecond, 0.f);
  EXPECT_LT(alphaAtOneSecond, 1.f);
  EXPECT_FLOAT_EQ(logo->Alpha(), 1.f);
  // The request is noticed only at frame ends, so the time is compared with a tolerance and not
  // exactly.
  EXPECT_NEAR(engine::Time::Now() - fadeStart, SplashCtl::C_FADE_SECONDS, 0.05);
  // At this point the main scene has been asked for but its component has not registered, so the
  // load is still ahead.
  EXPECT_FALSE(Main::HasSceneInstance());

  // The app's headless run is 600 frames; the whole start-up must fit well inside.
  const int frames = testing::StepUntil(
      *eng, [] { return Main::HasSceneInstance() && Main::Instance().IsLoaded(); },
      600 - static_cast<int>(engine::Time::FrameCount()));
  // The step limit was 600 less the frames already run, so the fade and the load share one budget:
  // after 150 frames, 450 would remain.
  ASSERT_GE(frames, 0);
  // Puts the frame count in the test report, so a slower start-up can be noticed before it breaks
  // the limit.
  RecordProperty("FramesToPlayable", static_cast<int>(engine::Time::FrameCount()));
  EXPECT_FALSE(eng->QuitRequested());
  EXPECT_EQ(eng->Scenes().GetSceneByName("Splash"), nullptr);
  EXPECT_EQ(engine::GameObject::Find("Splash"), nullptr);
  Main& main = Main::Instance();
  // Stops here if the reference is unset, since the next line goes through it.
  ASSERT_TRUE(main.LoadingNode);
  EXPECT_FALSE(main.LoadingNode->ActiveSelf());
  EXPECT_NE(main.SqlDatabase(), nullptr);
  EXPECT_NE(main.BossCam(), nullptr);
  EXPECT_NE(engine::GameObject::Find("Root/HP Canvas"), nullptr);
  EXPECT_NE(engine::GameObject::Find("GameTimeMaster"), nullptr);
}

}  // namespace
}  // namespace tolvek

namespace tolvek {
namespace {

// The component is added by hand and not loaded from a scene, so its logo reference is never
// filled; one frame must then be enough to ask for the main scene.
TEST(SplashCtlTest, WithoutALogoTheMainSceneIsAskedForAtOnce) {
  testing::LogCapture log;
  engine::Engine eng;
  auto* splash = engine::GameObject::Create("Splash")->AddComponent<SplashCtl>();
  eng.Frame();
  EXPECT_TRUE(splash->IsMainRequested());
  EXPECT_TRUE(log.Contains("no logo image"));
}

}  // namespace
}  // namespace tolvek
