#include "game/app/GameApp.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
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

namespace {
// FNV-1a over raw bytes: floats are hashed by their bits, so "the same" means bit for bit.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
};
}  // namespace

uint64_t GameApp::StateDigest() const {
  Fnv f;
  const auto& t = _engine->GetTime();
  f.Value(t.frameCount);
  f.Value(t.time);
  f.Value(t.timeScale);
  engine::Random copy = _engine->GetRandom();
  f.Value(copy.NextRaw());
  for (const auto& o : _engine->Objects()) {
    f.Bytes(o->Name().data(), o->Name().size());
    f.Value(o->ActiveSelf());
    engine::Vec3 p = o->GetTransform().Position();
    engine::Quat q = o->GetTransform().Rotation();
    f.Value(p.x), f.Value(p.y), f.Value(p.z);
    f.Value(q.x), f.Value(q.y), f.Value(q.z), f.Value(q.w);
  }
  return f.h;
}

int GameApp::RunHeadless() {
  int frames = 0;
  for (; frames < _options.frames && !_engine->QuitRequested(); ++frames) _engine->Frame();
  char line[96];
  std::snprintf(line, sizeof line, "headless run: %d frames, state digest %016" PRIx64, frames, StateDigest());
  engine::Log::Info(line);
  int code = _engine->ExitCode();
  _engine->Quit();
  return code;
}

}  // namespace tolvek
