#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/task/Task.h"
#include "game/core/SceneSingleton.h"
#include "game/screens/GamePausePanel.h"

namespace tolvek {

class GameSettingsPanel;

// Pauses the game when the player stops watching and saves what would otherwise be lost.
//
// Focus lost, minimised or going to the background: the progress is saved at once, the game clock stops (time scale
// 0, the scale it had kept) and the sound pauses, and the pause panel shows until the player presses 继续, which
// brings back exactly the scale the game had: 1, the slow motion of a dash-kill, or the 0 of a screen that holds the
// clock. While paused, anything that sets the scale (a slow-down ending, a screen closing) changes the kept scale
// instead, and the clock stays at 0 until the player resumes.
//
// Quitting (the window closed, Ctrl+Q) saves before the app ends. A failed save is logged and tried once more; the
// pause panel says it was saved only when it was.
//
// The HUD's 设置 button opens the settings with the game paused behind them; closing them resumes.
class GamePauseCtl : public SceneSingleton<GamePauseCtl> {
 public:
  static constexpr const char* C_HUD_BUTTON = "ButtonSettings";

  void Start() override;
  void OnDestroy() override;

  // Saves, holds the clock and the sound and shows the pause panel; nothing while the game is not yet in play (the
  // splash, the load sequence) or already paused.
  void Pause();
  void Resume();
  // The settings over the pause panel; from the HUD (not paused), they pause the game without the pause panel.
  void OpenSettings();
  void CloseSettings();
  // A panel the player opened during play (the replay) holds the game behind it as the settings from the HUD do;
  // false when nothing was held (not in play, or already paused). ReleaseForPanel brings back the scale the game
  // had, unless the pause panel or the settings have come up meanwhile: then 继续 does.
  bool HoldForPanel();
  void ReleaseForPanel();

  // Writes the periodic save's records now; on failure logs, tries once more, and returns whether one went through.
  bool SaveNow(const std::string& why);

  bool IsPaused() const { return _paused; }
  // The time scale Resume brings back.
  float KeptTimeScale() const { return _keptTimeScale; }
  GamePausePanel* PausePanel() const { return _pausePanel.Get(); }
  GameSettingsPanel* SettingsPanel() const { return _settingsPanel.Get(); }

 private:
  void OnAppEvent(engine::AppEvent event);
  bool InPlay() const;
  // Saves when there is a save to write; the state the pause panel shows.
  GamePausePanel::SaveState SaveForPause(const std::string& why);
  void Hold();
  void Release();
  engine::Task KeepHeld(int generation);
  void AddHudButton();

  bool _paused = false;
  bool _settingsFromHud = false;
  bool _heldForPanel = false;
  float _keptTimeScale = 1.f;
  int _holdGeneration = 0;
  engine::Weak<GamePausePanel> _pausePanel;
  engine::Weak<GameSettingsPanel> _settingsPanel;
};

}  // namespace tolvek
