#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class RectTransform;

// Base of everything the UI draws (Image, Text). The drawn colour is the graphic's colour times the tint a button
// transition puts on it, with the alpha of the canvas groups above multiplied in.
class Graphic : public Component {
 public:
  engine::Color GetColor() const { return _color; }
  void SetColor(engine::Color c) { _color = c; }
  float Alpha() const { return _color.a; }
  void SetAlpha(float a) { _color.a = a; }

  // Whether pointers hit this graphic (and so what is below it, or the objects above it that handle them).
  bool RaycastTarget = true;
  // Asset key of the material to draw with ("m_ui_gray"); empty for the default UI material.
  std::string Material;
  // Multiplied into the colour by a button's colour-tint transition; white when no button drives it.
  engine::Color Tint = engine::Color::White();

  // Colour × tint, alpha also × the canvas groups above.
  engine::Color DrawColor() const;
  RectTransform& Rect() const;
  // Whether the point hits the graphic as drawn (its rectangle).
  virtual bool Raycast(Vec2 screen) const;

 private:
  engine::Color _color = engine::Color::White();
};

}  // namespace engine::ui
