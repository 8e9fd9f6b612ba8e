/*
 * Works out a graphic's final colour and answers pointer hits through the object's rectangle.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

engine::Color Graphic::DrawColor() const {
  engine::Color c{_color.r * Tint.r, _color.g * Tint.g, _color.b * Tint.b, _color.a * Tint.a};
  // Groups fade alpha only: colour 0.8, tint 0.5 and group 0.5 give 0.2.
  c.a *= CanvasGroup::AlphaOf(GetGameObject());
  return c;
}

RectTransform& Graphic::Rect() const { return RectTransform::Of(GetGameObject()); }

bool Graphic::Raycast(Vec2 screen) const { return Rect().ContainsScreenPoint(screen); }

}  // namespace engine::ui
