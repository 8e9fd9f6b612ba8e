#pragma once

namespace engine {

// Easing curves for tweens. Each maps progress 0 → 0 and 1 → 1; the Back and Elastic curves leave [0, 1] on the
// way (Back dips below 0 or overshoots past 1 by about 10 %), the others stay inside it. OutQuad is the default of
// every tween; sequences default to Linear.
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// The eased value of progress `t` (0..1; values outside are clamped first).
float EvaluateEase(Ease ease, float t);

}  // namespace engine
