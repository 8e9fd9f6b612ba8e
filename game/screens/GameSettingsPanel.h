#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace tolvek {

// The settings panel: music and sound volume in steps of 10 % with large − and + buttons, vibration on or off, the
// cone palette (default or high contrast), and 返回. Every change is stored and takes effect at once. The rows sit in
// the lower two thirds of the screen, each control a thumb wide.
class GameSettingsPanel : public engine::Component {
 public:
  static constexpr const char* C_NAME = "GameSettingsPanel";
  static constexpr float C_VOLUME_STEP = 0.1f;

  static GameSettingsPanel* Open();
  void Close();

  // The texts shown now, for tests and scripts.
  std::string MusicText() const;
  std::string SoundText() const;
  std::string VibrationText() const;
  std::string PaletteText() const;
  // Shown when the last change could not be stored; empty otherwise.
  const std::string& ErrorText() const { return _errorText; }

  // The buttons' actions.
  void StepMusic(int steps);
  void StepSound(int steps);
  void ToggleVibration();
  void TogglePalette();

  static std::string PercentText(float volume);

 private:
  void Refresh();
  void Report(bool stored);

  engine::Weak<engine::ui::Text> _music;
  engine::Weak<engine::ui::Text> _sound;
  engine::Weak<engine::ui::Button> _vibration;
  engine::Weak<engine::ui::Button> _palette;
  engine::Weak<engine::ui::Text> _error;
  std::string _errorText;
};

}  // namespace tolvek
