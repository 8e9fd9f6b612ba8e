// A scene or template document from arbitrary bytes, read as the game reads one: through the JSON boundary, into an
// engine with every component type of the game, the collision and navigation worlds, and the shipped content (so
// nested templates, materials and animators resolve). It builds or names what is wrong, and a few frames run on
// whatever it built; nothing may crash, leak or hang.
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/assets/ObjectLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/app/GameApp.h"
#include "game/level/GameLayers.h"

#ifndef TOLVEK_SOURCE_DIR
#error "TOLVEK_SOURCE_DIR names the source tree, whose content/ the documents may refer to"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    engine::Log::SetQuiet(true);
    tolvek::GameApp::RegisterAllComponents();
    return true;
  }();
  (void)registered;

  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(data, data + size);
  } catch (const nlohmann::json::exception&) {
    return 0;  // the asset store refuses the file here, naming it
  }

  static const std::string dataDir =
      (std::filesystem::temp_directory_path() / ("tolvek_fuzz_scene_" + std::to_string(::getpid()))).string();
  engine::Engine engine(engine::EngineConfig{1, std::string(TOLVEK_SOURCE_DIR) + "/content", dataDir, 1.f / 60});
  tolvek::GameApp::RegisterAssetKinds(engine.Assets());
  tolvek::GameLayers::Apply(engine);
  engine.AddSystem<engine::PhysicsWorld>(engine);
  engine.AddSystem<engine::NavMeshWorld>(engine);
  engine.Scenes().SetActiveScene(engine.Scenes().CreateScene("Fuzz"));

  const auto shared = std::make_shared<const nlohmann::json>(std::move(doc));
  std::string error;
  if (shared->is_object() && shared->contains("root")) {
    error = engine::ObjectLoader::BuildTemplate(shared, "fuzz.json", nullptr, engine.Assets()).Message();
  } else {
    error = engine::ObjectLoader::BuildScene(shared, "fuzz.json", engine.Assets()).Message();
  }
  // TOLVEK_FUZZ_VERBOSE=1 shows why an input was refused, to see what a seed reaches.
  if (static const bool verbose = std::getenv("TOLVEK_FUZZ_VERBOSE"); verbose) {
    std::fprintf(stderr, "%s\n", error.empty() ? "built" : error.c_str());
  }
  for (int i = 0; i < 3; ++i) engine.Frame();
  engine.Quit();
  return 0;
}
