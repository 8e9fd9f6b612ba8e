#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine::ui {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Shadow;

// Tweens of UI widgets, from their current value to `end` over `duration` seconds. Each has its widget as target,
// so Tween::KillByTarget(&widget) stops it and a destroyed widget ends it silently; chain the usual settings
// (SetEase, SetDelay, SetLoops, SetUpdate(true) for real time, OnComplete) on the result.
class UiTweens {
 public:
  // The alpha of an image or text.
  static Tween Fade(Graphic& graphic, float end, float duration);
  static Tween Fade(CanvasGroup& group, float end, float duration);
  static Tween ColorTo(Graphic& graphic, engine::Color end, float duration);
  static Tween FillAmount(Image& image, float end, float duration);
  static Tween AnchorPos(RectTransform& rect, Vec2 end, float duration, bool snapping = false);
  static Tween ShadowColor(Shadow& shadow, engine::Color end, float duration);
};

}  // namespace engine::ui
