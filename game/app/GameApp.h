#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Engine.h"

namespace engine {
class AssetStore;
}
#include "game/app/GameOptions.h"
#include "game/app/InputScript.h"

namespace tolvek {

// Puts the game together on an engine: the data folder, the engine services, every component type content may
// name, and the first scene. The app and the whole-game tests start the game through it.
class GameApp {
 public:
  explicit GameApp(GameOptions options);
  ~GameApp();

  // Prepares the data folder and the engine; false (with the reason logged) when the game cannot start.
  bool Init();
  // The exit code of a failed Init: 2 when the command line named something that does not exist (a --start place
  // the level table lacks) or contradicts the recording it replays, else 1.
  int InitFailureCode() const { return _initFailureCode; }
  // Runs the configured number of frames headless; returns the process exit code.
  int RunHeadless();
  // Plays in a window until it closes (or for the configured frames, writing the screenshot when asked).
  int RunWindowed();
  engine::Engine& Engine() { return *_engine; }
  // A hash of the state a replay must repeat (RunDigest). Two headless runs with the same seed and input end with
  // the same digest.
  uint64_t StateDigest() const;
  const GameOptions& Options() const { return _options; }

  // $XDG_DATA_HOME/tolvek, else ~/.local/share/tolvek, else ./data.
  static std::string DefaultDataDir();
  // Registers the component types of every module (safe to call more than once).
  static void RegisterAllComponents();
  // The asset kinds content files use beyond JSON, templates and scenes: materials, animators, audio, sprites.
  static void RegisterAssetKinds(engine::AssetStore& store);

 private:
  // Asset kinds, named layers and the engine systems the game needs (collision, navigation, UI input, audio, ads).
  void AddServices();
  // `code`, or non-zero when the run had problems the player was shown (scenes that failed, saves that failed).
  int RunProblemsCode(int code);
  // A recorded script's seed, frame time and version.
  void ApplyScriptSettings();
  // "" when the level table of the content holds the --start place, else why not. Runs before anything is written.
  std::string CheckStartPlace() const;
  // Takes the place a recording began a new game at as the run's start; false (logged) when --start names another.
  bool TakeScriptStart();
  // How messages name the start place: "--start 3-2", or the recording's when it came from the script.
  std::string StartName() const;

  GameOptions _options;
  std::optional<InputScript> _script;  // --script, parsed before the engine starts
  FILE* _recordFile = nullptr;         // --record, opened before the engine starts; the recorder takes it
  bool _startFromScript = false;       // the start place is the recording's, not the command line's
  std::unique_ptr<engine::Engine> _engine;
  int _initFailureCode = 1;
};

}  // namespace tolvek
