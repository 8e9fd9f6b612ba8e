#pragma once

namespace engine::ui {
class Button;
class Graphic;
}  // namespace engine::ui

namespace tolvek {

// Greys a button out and back: its image takes the grey UI material and it stops taking clicks, or the default
// material and clicks again.
class UIButtonEx {
 public:
  static constexpr const char* C_GRAY_MATERIAL = "m_ui_gray";

  static void SetGrayMaterial(engine::ui::Button& button);
  static void SetDefaultMaterial(engine::ui::Button& button);

  // The image a button shows: its target graphic, else the image on its own object; null when it has neither.
  static engine::ui::Graphic* ImageOf(const engine::ui::Button& button);
};

}  // namespace tolvek
