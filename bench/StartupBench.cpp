#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UiComponents.h"
#include "game/app/GameApp.h"
#include "game/core/CoreComponents.h"
#include "game/core/Main.h"
#include "game/core/SceneMaster.h"

namespace {

// Types the main scene names whose code lives above the framework load as inert stand-ins.
void StandInForOthers(engine::AssetStore& store, const std::string& sceneKey) {
  const engine::Asset* scene = store.Get(sceneKey);
  if (!scene) return;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& object) {
    for (const auto& c : object.value("components", nlohmann::json::array())) {
      engine::ComponentRegistry::Global().RegisterRaw(c.value("type", ""));
    }
    for (const auto& child : object.value("children", nlohmann::json::array())) walk(child);
  };
  for (const auto& root : scene->Json()["objects"]) walk(root);
}

// The main scene from request to the end of its load sequence: configuration parse, save store open and load,
// every step's frames. The saved game already exists after the first iteration, as for a returning player.
void BM_MainLoadSequence(benchmark::State& state) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("tolvek_bench_startup_" + std::to_string(::getpid()));
  std::filesystem::create_directories(data);
  tolvek::RegisterCoreComponents();
  engine::ui::RegisterUiComponents();
  engine::Log::SetQuiet(true);
  int frames = 0;
  for (auto _ : state) {
    tolvek::SceneMaster::Instance().Forget();
    engine::Engine e(engine::EngineConfig{
        .seed = 1, .contentDir = std::string(TOLVEK_SOURCE_DIR) + "/content", .dataDir = data.string()});
    // Materials, animators, sounds and sprites: the main scene's images name sprites.
    tolvek::GameApp::RegisterAssetKinds(e.Assets());
    StandInForOthers(e.Assets(), "Main");
    e.Scenes().LoadScene("Main");
    frames = 0;
    while (!(tolvek::Main::HasSceneInstance() && tolvek::Main::Instance().IsLoaded()) && frames < 600) {
      e.Frame();
      ++frames;
    }
    if (frames >= 600) state.SkipWithError("the load sequence did not end within 600 frames");
  }
  engine::Log::SetQuiet(false);
  state.counters["frames"] = frames;
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_MainLoadSequence)->Unit(benchmark::kMillisecond);

}  // namespace
