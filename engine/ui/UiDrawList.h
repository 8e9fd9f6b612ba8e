#pragma once

#include <array>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Engine;
}

namespace engine::ui {

class Canvas;
class Graphic;
class Shadow;

// One graphic to draw, with what the layout and the canvas groups made of it.
struct UiDrawItem {
  const Graphic* Source = nullptr;  // an Image or a Text: dynamic_cast for the kind
  const Canvas* SortingCanvas = nullptr;
  int SortOrder = 0;
  // The rectangle's corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> Corners;
  // Colour × tint with the canvas groups' alpha multiplied in.
  engine::Color Color;
  // Screen pixels per canvas unit: font sizes and shadow distances scale by it.
  float Scale = 1.f;
  // The shadow to draw first, or null.
  const Shadow* ShadowEffect = nullptr;
};

// Every graphic of every canvas in drawing order, back to front: canvases by their effective sort order (ties in
// the order the canvases were made), within a canvas depth first in sibling order, so later siblings and children
// draw over earlier ones. A nested canvas that overrides sorting forms its own group. Inactive objects, disabled
// graphics and graphics whose drawn alpha is 0 are left out of drawing; hit tests walk the same order backwards.
class UiDrawList {
 public:
  // Lays the canvases out first.
  static std::vector<UiDrawItem> Build(Engine& engine, bool includeInvisible = false);
  // The same into this list's own storage, which is reused from frame to frame (a drawer's every frame).
  const std::vector<UiDrawItem>& Collect(Engine& engine, bool includeInvisible = false);

 private:
  std::vector<Canvas*> _groups;
  std::vector<UiDrawItem> _items;
};

}  // namespace engine::ui
