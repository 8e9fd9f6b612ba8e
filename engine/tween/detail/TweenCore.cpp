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
  if (t + kTweenTimeEpsilon < delay) {
    if (started && parent) {
      // A sequence rewound to before this part: show its start again.
      done = false;
      cycle = 0;
      Goto(0.f, 0);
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
  Goto(progress, c);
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
  if (loops >= 0) {
    elapsed = Span();
    Render(elapsed);
    return;
  }
  // Endless: the end of a forward cycle is the only end there is.
  if (!started) {
    started = true;
    Begin();
    if (Fire(onStart)) return;
  }
  Goto(1.f, cycle);
  if (Fire(onUpdate)) return;
  done = true;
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
