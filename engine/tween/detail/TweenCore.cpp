#include "engine/tween/detail/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {

double TweenCore::Span() const {
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(delay) + static_cast<double>(duration) * loops;
}

bool TweenCore::Fire(const std::function<void()>& fn) {
  if (fn) {
    auto copy = fn;
    copy();
  }
  return killed;
}

void TweenCore::Gone() {
  killed = true;
  if (_killFired) return;
  _killFired = true;
  Fire(onKill);
}

void TweenCore::Render(double t) {
  if (killed || (done && !parent)) return;
  // A Complete() from one of this tween's own callbacks must not step it again.
  const bool outer = !_rendering;
  _rendering = true;
  RenderSteps(t);
  if (outer) _rendering = false;
}

void TweenCore::RenderSteps(double t) {
  if (t + kTweenTimeEpsilon < delay) {
    if (started && parent) {
      // A sequence rewound to before this part: show its start again.
      done = false;
      cycle = 0;
      Goto(EvaluateEase(ease, 0.f), 0);
    }
    return;
  }
  if (!started) {
    started = true;
    Begin();
    if (Fire(onStart)) return;
  }
  const double pos = std::max(0.0, t - delay);
  const bool complete = loops >= 0 && pos + kTweenTimeEpsilon >= static_cast<double>(duration) * loops;
  int64_t c = 0;
  double local = 0.0;
  if (complete) {
    c = loops - 1;
    local = duration;
  } else if (duration > 0.f) {
    c = static_cast<int64_t>(std::floor((pos + kTweenTimeEpsilon) / duration));
    local = std::clamp(pos - static_cast<double>(c) * duration, 0.0, static_cast<double>(duration));
  }
  if (c < cycle || (done && !complete)) {
    cycle = c;
    done = false;
  }
  float progress = duration > 0.f ? static_cast<float>(local / duration) : 1.f;
  if (loopType == LoopType::Yoyo && (c & 1)) progress = 1.f - progress;
  const int64_t crossed = c - cycle;
  cycle = c;
  Goto(EvaluateEase(ease, progress), c);
  if (Fire(onUpdate)) return;
  for (int64_t i = 0; i < crossed; ++i) {
    if (Fire(onStepComplete)) return;
  }
  if (complete && !done) {
    done = true;
    if (Fire(onStepComplete)) return;
    if (Fire(onComplete)) return;
    if (!parent) Gone();
  }
}

void TweenCore::CompleteNow() {
  if (Finished()) return;
  if (!started) {
    started = true;
    Begin();
    if (Fire(onStart)) return;
  }
  // Endless tweens end at the end of a forward cycle; finite ones where their last cycle ends.
  const bool endsAtStart = loops >= 0 && loopType == LoopType::Yoyo && loops % 2 == 0;
  const int64_t last = loops >= 0 ? loops - 1 : cycle;
  cycle = last;
  Goto(EvaluateEase(ease, endsAtStart ? 0.f : 1.f), last);
  // Done before any callback runs, so a callback that asks again finds nothing left to complete.
  done = true;
  if (!_rendering && Fire(onUpdate)) return;
  if (Fire(onComplete)) return;
  if (!parent) Gone();
}

void TweenCore::Kill(bool complete) {
  if (Finished() || parent) return;
  if (!TargetAlive()) {
    // Nothing left to complete onto.
    Drop();
    return;
  }
  if (complete) CompleteNow();
  Gone();
}

}  // namespace engine::detail
