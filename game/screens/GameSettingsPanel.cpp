/*
 * Builds an overlay with rows for volume, vibration and palette, and writes changes straight
 * through to SettingsCtl. Open creates the widgets and lets Refresh fill them. A press runs a step
 * or toggle method, which changes the setting and hands the result to Report; Report sets the
 * error text and calls Refresh, which reads the values back from SettingsCtl rather than from the
 * press. The panel keeps no copy of the settings, just weak links to its widgets and the error
 * text.
 */
#include "game/screens/GameSettingsPanel.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "game/core/Vibration.h"
#include "game/data/SettingsCtl.h"
#include "game/level/GamePauseCtl.h"
#include "game/screens/detail/PanelWidgets.h"

namespace tolvek {

namespace {
constexpr int C_SORT_ORDER = 20100;  // over the pause panel
constexpr engine::Color C_ROW_BUTTON{0.25f, 0.3f, 0.4f, 1.f};
constexpr engine::Vec2 C_STEP_SIZE{170, 150};
constexpr engine::Vec2 C_TOGGLE_SIZE{400, 150};

// Row captions line up on their left edge.
void RowCaption(engine::GameObject& root, const std::string& name, const std::string& text, float y) {
  panel::Label(root, name, text, 56, {-280, y}, {400, 120})->Alignment = engine::ui::TextAnchor::MiddleLeft;
}

const char* OnOff(bool on) { return on ? "开" : "关"; }
const char* PaletteName(ConePalette p) { return p == ConePalette::HighContrast ? "高对比度" : "默认"; }

// Volumes move on a grid of tenths, so ten presses always reach the end exactly.
float Stepped(float volume, int steps) { return std::round(volume * 10.f + static_cast<float>(steps)) / 10.f; }
}  // namespace

// Rounded rather than cut, since a float product can land just under a whole number; 0.296 gives
// 29.6 and reads 30%.
std::string GameSettingsPanel::PercentText(float volume) {
  return std::to_string(static_cast<int>(std::lround(volume * 100.f))) + "%";
}

GameSettingsPanel* GameSettingsPanel::Open() {
  engine::GameObject* root = panel::Overlay(C_NAME, C_SORT_ORDER, {0.03f, 0.04f, 0.08f, 0.94f});
  auto* self = root->AddComponent<GameSettingsPanel>();
  engine::Weak<GameSettingsPanel> weak(self);
  panel::Label(*root, "Title", "设置", 110, {0, 640}, {900, 170});

  // One builder serves both volumes: step names the method to call, and the buttons pass -1 or 1.
  // The builder may use Open's locals by reference because it runs inside Open; the click
  // listeners outlive Open and so copy weak and step instead.
  auto volumeRow = [&](const std::string& prefix, const std::string& caption, float y,
                       void (GameSettingsPanel::*step)(int)) {
    RowCaption(*root, prefix + "Label", caption, y);
    panel::MakeButton(*root, prefix + "Down", "－", {60, y}, C_STEP_SIZE, C_ROW_BUTTON, 80)
        ->OnClick.AddListener(self, [weak, step] {
          if (GameSettingsPanel* p = weak.Get()) (p->*step)(-1);
        });
    panel::MakeButton(*root, prefix + "Up", "＋", {420, y}, C_STEP_SIZE, C_ROW_BUTTON, 80)
        ->OnClick.AddListener(self, [weak, step] {
          if (GameSettingsPanel* p = weak.Get()) (p->*step)(1);
        });
    return panel::Label(*root, prefix + "Value", "", 56, {240, y}, {190, 120});
  };
  self->_music = volumeRow("Music", "音乐音量", 320, &GameSettingsPanel::StepMusic);
  self->_sound = volumeRow("Sound", "音效音量", 120, &GameSettingsPanel::StepSound);

  RowCaption(*root, "VibrationLabel", "震动", -80);
  auto* vibration = panel::MakeButton(*root, "ButtonVibration", "", {240, -80}, C_TOGGLE_SIZE, C_ROW_BUTTON, 60);
  vibration->OnClick.AddListener(self, [weak] {
    if (GameSettingsPanel* p = weak.Get()) p->ToggleVibration();
  });
  self->_vibration = vibration;

  RowCaption(*root, "PaletteLabel", "视野颜色", -280);
  auto* palette = panel::MakeButton(*root, "ButtonPalette", "", {240, -280}, C_TOGGLE_SIZE, C_ROW_BUTTON, 60);
  palette->OnClick.AddListener(self, [weak] {
    if (GameSettingsPanel* p = weak.Get()) p->TogglePalette();
  });
  self->_palette = palette;

  self->_error = panel::Label(*root, "TextError", "", 44, {0, -430}, {1000, 80});
  // Going back runs through GamePauseCtl, not directly through Close, so that the pause side takes
  // part in leaving the settings.
  panel::MakeButton(*root, "ButtonBack", "返回", {0, -600}, {620, 180}, {0.18f, 0.55f, 0.32f, 1.f}, 72)
      ->OnClick.AddListener(self, [] { GamePauseCtl::Instance().CloseSettings(); });
  // Must come after the widgets are assigned: the value labels and toggle buttons are made with
  // empty text, and Refresh is what fills them.
  self->Refresh();
  return self;
}

void GameSettingsPanel::Close() {
  // Switched off first, so the panel is out of view whatever the moment at which the destruction
  // takes effect.
  GetGameObject().SetActive(false);
  engine::Destroy(&GetGameObject());
}

std::string GameSettingsPanel::MusicText() const { return PercentText(SettingsCtl::Instance().MusicVolume()); }
std::string GameSettingsPanel::SoundText() const { return PercentText(SettingsCtl::Instance().SoundVolume()); }
std::string GameSettingsPanel::VibrationText() const { return OnOff(SettingsCtl::Instance().Vibration()); }
std::string GameSettingsPanel::PaletteText() const { return PaletteName(SettingsCtl::Instance().Palette()); }

void GameSettingsPanel::StepMusic(int steps) {
  SettingsCtl& s = SettingsCtl::Instance();
  Report(s.SetMusicVolume(Stepped(s.MusicVolume(), steps)));
}

void GameSettingsPanel::StepSound(int steps) {
  SettingsCtl& s = SettingsCtl::Instance();
  Report(s.SetSoundVolume(Stepped(s.SoundVolume(), steps)));
}

void GameSettingsPanel::ToggleVibration() {
  SettingsCtl& s = SettingsCtl::Instance();
  // The setting has to change before Vibrate is called, as the buzz depends on the new choice.
  Report(s.SetVibration(!s.Vibration()));
  // Turning it on answers with a buzz, so the player feels what was chosen; turning it off stays still.
  Vibration::Vibrate();
}

void GameSettingsPanel::TogglePalette() {
  SettingsCtl& s = SettingsCtl::Instance();
  Report(s.SetPalette(s.Palette() == ConePalette::Default ? ConePalette::HighContrast : ConePalette::Default));
}

// A change that was stored clears the message left by an earlier failure. The widgets are
// refreshed in both cases.
void GameSettingsPanel::Report(bool stored) {
  _errorText = stored ? "" : "设置未能保存，重启后会恢复";
  Refresh();
}

void GameSettingsPanel::Refresh() {
  if (engine::ui::Text* t = _music.Get()) t->SetText(MusicText());
  if (engine::ui::Text* t = _sound.Get()) t->SetText(SoundText());
  panel::SetCaption(_vibration.Get(), VibrationText());
  panel::SetCaption(_palette.Get(), PaletteText());
  if (engine::ui::Text* t = _error.Get()) {
    t->SetText(_errorText);
    t->SetColor({1.f, 0.45f, 0.4f, 1.f});
  }
}

}  // namespace tolvek
