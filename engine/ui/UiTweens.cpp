/*
 * Builds each tween from a getter and a setter bound to one widget, and passes that widget as the
 * target as well. Nothing is written here: the caller gets the tween back and the setter does the
 * work as it runs.
 */
#include "engine/ui/UiTweens.h"

#include <cmath>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"

namespace engine::ui {

// The lambdas hold raw pointers: the target watch ends the tween before its widget is gone.

Tween UiTweens::Fade(Graphic& graphic, float end, float duration) {
  Graphic* g = &graphic;
  return Tween::To<float>(
      g, [g] { return g->Alpha(); }, [g](float v) { g->SetAlpha(v); }, end, duration);
}

Tween UiTweens::Fade(CanvasGroup& group, float end, float duration) {
  // Writes the group's own alpha and leaves its graphics' colours alone, so their individual
  // alphas survive a fade out and back in.
  CanvasGroup* g = &group;
  return Tween::To<float>(
      g, [g] { return g->Alpha; }, [g](float v) { g->Alpha = v; }, end, duration);
}

Tween UiTweens::ColorTo(Graphic& graphic, engine::Color end, float duration) {
  Graphic* g = &graphic;
  return Tween::To<engine::Color>(
      g, [g] { return g->GetColor(); }, [g](engine::Color c) { g->SetColor(c); }, end, duration);
}

Tween UiTweens::FillAmount(Image& image, float end, float duration) {
  Image* img = &image;
  return Tween::To<float>(
      img, [img] { return img->FillAmount; }, [img](float v) { img->FillAmount = v; }, end, duration);
}

Tween UiTweens::AnchorPos(RectTransform& rect, Vec2 end, float duration, bool snapping) {
  RectTransform* rt = &rect;
  return Tween::To<Vec2>(
      rt, [rt] { return rt->AnchoredPosition(); },
      [rt, snapping](Vec2 v) {
        // Only the written value is rounded, to whole units with halves away from zero: 2.5
        // becomes 3 and -2.5 becomes -3. An end of 20.6 thus comes to rest at 21.
        rt->SetAnchoredPosition(snapping ? Vec2{std::round(v.x), std::round(v.y)} : v);
      },
      end, duration);
}

Tween UiTweens::ShadowColor(Shadow& shadow, engine::Color end, float duration) {
  Shadow* s = &shadow;
  return Tween::To<engine::Color>(
      s, [s] { return s->EffectColor; }, [s](engine::Color c) { s->EffectColor = c; }, end, duration);
}

}  // namespace engine::ui
