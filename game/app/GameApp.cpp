#include "game/app/GameApp.h"

#include <cstdlib>
#include <filesystem>

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace tolvek {

namespace fs = std::filesystem;

GameApp::GameApp(GameOptions options) : _options(std::move(options)) {}

GameApp::~GameApp() {
  _engine.reset();
  engine::Log::SetFile({});
}

std::string GameApp::DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "tolvek").string();
  if (const char* home = std::getenv("HOME"); home && *home) {
    return (fs::path(home) / ".local" / "share" / "tolvek").string();
  }
  return "data";
}

void GameApp::RegisterAllComponents() {}

bool GameApp::Init() {
  if (_options.dataDir.empty()) _options.dataDir = DefaultDataDir();
  std::error_code ec;
  fs::create_directories(_options.dataDir, ec);
  if (ec) {
    engine::Log::Error("cannot create the data folder " + _options.dataDir + ": " + ec.message());
    return false;
  }
  engine::Log::SetFile((fs::path(_options.dataDir) / "tolvek.log").string());
  RegisterAllComponents();
  _engine = std::make_unique<engine::Engine>(
      engine::EngineConfig{_options.seed, _options.contentDir, _options.dataDir, _options.frameDt});
  for (const auto& err : _engine->Assets().ManifestErrors()) {
    (void)err;  // already logged; a broken manifest stops the game below if it hides a scene we need
  }
  _engine->Scenes().LoadScene("Splash");
  return true;
}

int GameApp::RunHeadless() {
  for (int i = 0; i < _options.frames && !_engine->QuitRequested(); ++i) _engine->Frame();
  int code = _engine->ExitCode();
  _engine->Quit();
  return code;
}

}  // namespace tolvek
