#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/tween/Ease.h"
#include "engine/tween/detail/TweenCore.h"

namespace engine {

class Sequence;

// The fluent settings shared by Tween and Sequence (see Tween.h for the whole API). A handle is weak: every call on
// a tween that has ended (completed, killed, target destroyed) does nothing, and the readers answer false.
template <class Derived>
class TweenHandle {
 public:
  // Seconds before the first cycle starts; start values are read when it ends.
  Derived& SetDelay(float seconds) {
    if (auto c = Live()) c->delay = seconds < 0.f ? 0.f : seconds;
    return Self();
  }
  Derived& SetEase(Ease ease) {
    if (auto c = Live()) c->ease = ease;
    return Self();
  }
  // `count` cycles in all (1 = play once, -1 = endless). Restart jumps back to the start value at each cycle; Yoyo
  // plays every second cycle backwards, so an even count ends where the tween began.
  Derived& SetLoops(int count, LoopType type = LoopType::Restart) {
    if (auto c = Live()) {
      c->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
      c->loopType = type;
    }
    return Self();
  }
  // true: count real time, so the tween runs on while the game's time scale is 0.
  Derived& SetUpdate(bool unscaled) {
    if (auto c = Live()) c->unscaled = unscaled;
    return Self();
  }
  // The end value is an offset from the start value.
  Derived& SetRelative(bool relative = true) {
    if (auto c = Live()) c->relative = relative;
    return Self();
  }
  // Makes the tween findable by KillByTarget/IsTweening with this pointer. A target derived from engine::Object
  // (GameObject, Component) or a Transform is also watched: once it is destroyed the tween ends silently.
  template <class T>
  Derived& SetTarget(T* target) {
    if (auto c = Live()) {
      c->targetKey = detail::TargetKey<std::remove_cv_t<T>>(target);
      c->targetOwner = detail::OwnerIdOf<std::remove_cv_t<T>>(target);
    }
    return Self();
  }
  Derived& SetId(std::string id) {
    if (auto c = Live()) c->id = std::move(id);
    return Self();
  }

  // Once, when the delay is over and the start values have been read.
  Derived& OnStart(std::function<void()> fn) { return Set(&detail::TweenCore::onStart, std::move(fn)); }
  // After every step that changed the value (the last one included).
  Derived& OnUpdate(std::function<void()> fn) { return Set(&detail::TweenCore::onUpdate, std::move(fn)); }
  // At the end of every cycle.
  Derived& OnStepComplete(std::function<void()> fn) { return Set(&detail::TweenCore::onStepComplete, std::move(fn)); }
  // When the last cycle ends, or on Complete()/Kill(true).
  Derived& OnComplete(std::function<void()> fn) { return Set(&detail::TweenCore::onComplete, std::move(fn)); }
  // When the tween goes away after completing or being killed; not when its target was destroyed.
  Derived& OnKill(std::function<void()> fn) { return Set(&detail::TweenCore::onKill, std::move(fn)); }

  // Ends the tween; with `complete` it first jumps to its final value and runs OnComplete. A tween inside a
  // sequence is driven by the sequence: kill the sequence instead.
  void Kill(bool complete = false) {
    if (auto c = Live()) c->Kill(complete);
  }
  void Complete() { Kill(true); }
  void Pause() {
    if (auto c = Live()) c->paused = true;
  }
  void Play() {
    if (auto c = Live()) c->paused = false;
  }

  // Not yet completed or killed (paused tweens are active).
  bool IsActive() const { return Live() != nullptr; }
  bool IsPlaying() const {
    auto c = Live();
    return c && !c->paused;
  }
  // Delay plus every cycle, in seconds; infinity for endless loops; 0 once ended.
  double Duration() const {
    auto c = Live();
    return c ? c->Span() : 0.0;
  }

 protected:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<detail::TweenCore> core) : _core(std::move(core)) {}

  std::shared_ptr<detail::TweenCore> Live() const {
    auto c = _core.lock();
    return c && !c->Finished() && c->TargetAlive() ? c : nullptr;
  }
  Derived& Self() { return static_cast<Derived&>(*this); }
  Derived& Set(std::function<void()> detail::TweenCore::*slot, std::function<void()> fn) {
    if (auto c = Live()) (*c).*slot = std::move(fn);
    return Self();
  }

  std::weak_ptr<detail::TweenCore> _core;

  friend class Sequence;
};

}  // namespace engine
