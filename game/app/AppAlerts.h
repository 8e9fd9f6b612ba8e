#pragma once

#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Object.h"

namespace engine {
class Engine;
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace tolvek {

// Watches for the failures a player would not otherwise see: a scene that did not load (the window would show an
// empty map) and periodic saves that do not reach the disk (everything played since is lost on quit). Each shows as
// a notice in Chinese over everything else in the window, and either makes the run's exit status non-zero, so a
// broken build or a read-only data folder never passes for a good run. The saves go on being tried; once one goes
// through the save notice goes away (the exit status still tells that some failed).
class AppAlerts : public engine::EngineSystem {
 public:
  AppAlerts(engine::Engine& engine, std::string dataDir);

  void OnStage(engine::FrameStage stage) override;

  // Checks at once (OnStage does it every frame).
  void Check();
  // 0 while nothing went wrong, else 1.
  int ExitCode() const { return Problems().empty() ? 0 : 1; }
  // What went wrong, one line each: the first scene that failed, and the saves that failed. Only reads, so it may
  // be asked after the engine quit.
  std::vector<std::string> Problems() const;
  // The notice on screen, empty when none is shown.
  const std::string& Notice() const { return _notice; }

 private:
  void Show(const std::string& text);

  engine::Engine& _engine;
  std::string _dataDir;
  std::string _firstSceneError;
  int _sceneErrors = 0;
  std::string _lastSaveError;
  std::string _notice;
  engine::Weak<engine::GameObject> _overlay;
  engine::Weak<engine::ui::Text> _text;
};

}  // namespace tolvek
