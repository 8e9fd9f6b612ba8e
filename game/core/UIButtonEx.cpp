/*
 * Switches a button between greyed and normal by setting its graphic's material and its
 * Interactable flag together. Both switches find the graphic through ImageOf, and a button without
 * one still has its flag changed.
 */
#include "game/core/UIButtonEx.h"

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace tolvek {

engine::ui::Graphic* UIButtonEx::ImageOf(const engine::ui::Button& button) {
  if (engine::ui::Graphic* target = button.TargetGraphic.Get()) return target;
  return button.GetComponent<engine::ui::Image>();
}

void UIButtonEx::SetGrayMaterial(engine::ui::Button& button) {
  if (engine::ui::Graphic* image = ImageOf(button)) image->Material = C_GRAY_MATERIAL;
  button.Interactable = false;
}

void UIButtonEx::SetDefaultMaterial(engine::ui::Button& button) {
  if (engine::ui::Graphic* image = ImageOf(button)) image->Material.clear();
  button.Interactable = true;
}

}  // namespace tolvek
