#pragma once

#include "engine/core/Math.h"

namespace engine::ui {

// The size of the screen the UI is laid out for, in pixels. It belongs to the current engine's EventSystem, so the
// frontend (window size) and tests (any phone shape) set it in one place; without an EventSystem the UI is laid out
// at the canvases' reference resolution.
class Screen {
 public:
  static constexpr Vec2 kDefaultSize{1080.f, 1920.f};

  // Sets the size and lays every canvas out again. Ignored (asserts in debug) when it is not a positive size.
  static void SetSize(Vec2 pixels);
  static Vec2 Size();
  static float Width() { return Size().x; }
  static float Height() { return Size().y; }
  // False while no EventSystem has been given a size; canvases then use their reference resolution.
  static bool HasSize();
};

}  // namespace engine::ui
