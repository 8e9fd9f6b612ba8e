#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class RectTransform;

// How a root canvas scales its reference resolution to the screen.
enum class ScreenMatchMode {
  MatchWidthOrHeight,  // by the width, the height or a blend of both (MatchWidthOrHeight)
  Expand,              // by the smaller ratio: the whole reference area is on screen, whatever the screen's shape
};

// The root of a UI tree drawn over the screen. A root canvas (one with no enabled canvas above it) covers the
// whole screen: it scales its tree from the reference resolution to the screen, matching the width, the height or
// a blend of both (on a log scale, so that a blend of 0.5 treats halving and doubling alike), or by whichever of the
// two keeps the whole reference area in view (Expand), and places itself so that the world coordinates of
// everything below it are screen pixels. A canvas inside another one only groups its tree for sorting
// (OverrideSorting).
class Canvas : public Component {
 public:
  // Listed by the engine while enabled (see Engine::Enabled).
  static constexpr char kEnabledList = 0;
  const void* EnabledListKey() const override { return &kEnabledList; }
  Vec2 ReferenceResolution{1080.f, 1920.f};
  ScreenMatchMode MatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float MatchWidthOrHeight = 0.f;  // 0: scale by the width ratio, 1: by the height ratio
  int SortOrder = 0;               // higher sort orders are drawn over lower ones
  bool OverrideSorting = false;    // a nested canvas uses its own SortOrder instead of its parent's

  bool IsRootCanvas() const;
  // This canvas when it is a root one, else the outermost enabled canvas above it.
  Canvas* RootCanvas();
  // Screen size in pixels (Screen::Size), or the reference resolution while no screen size is known.
  Vec2 ScreenSize() const;
  // Screen pixels per canvas unit (of the root canvas, for a nested one).
  float ScaleFactor() const;
  // The canvas's size in its own units (the screen size over the scale).
  Vec2 CanvasSize() const;
  // Sort order that places this canvas's tree among the others.
  int EffectiveSortOrder() const;

  Vec2 ScreenToCanvas(Vec2 screen) const { return screen / ScaleFactor(); }
  Vec2 CanvasToScreen(Vec2 canvas) const { return canvas * ScaleFactor(); }

  // Lays out every rectangle below this canvas now. The event system does it for every canvas before input is
  // routed, and drawing does it again, so game code only needs it after moving things it reads back at once.
  void UpdateLayout();

  RectTransform& Rect();

  // A canvas always has its rectangle, so what is built below it lays out against the screen at once.
  void Awake() override { Rect(); }

 private:
  const Canvas* Outermost() const;
};

}  // namespace engine::ui
