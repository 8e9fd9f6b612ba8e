#pragma once

#include <functional>
#include <memory>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

namespace detail {
class SequenceCore;
}

// Tweens placed on one timeline and played as a single tween: the sequence's delay, loops (Restart or Yoyo), ease
// (Linear unless set), time mode, pause and kill apply to the whole.
//
//   engine::Sequence seq = engine::Sequence::Create();
//   seq.Append(Tween::Scale(pad, 2.f, 0.3f).SetEase(Ease::OutBack))
//      .AppendInterval(2.f)
//      .Append(Tween::Scale(pad, 1.f, 0.3f))
//      .Join(Tween::Value<float>(this, 0.f, 1.f, setGlow, 0.3f))   // same start as the tween before
//      .Insert(0.f, Tween::LocalRotate(pad, {0, 90, 0}, 1.f))
//      .AppendCallback([] { ... });
//
// Build the whole sequence in the frame that creates it; once it has started, further Append/Insert calls are
// ignored. Configure a part (delay, loops, ease) before adding it: its length is taken when it is added. A part
// gets its start values when the timeline reaches it. Endless parts play once (loop the sequence instead).
// Callbacks fire when the timeline passes them going forwards. A part whose target is destroyed drops out
// silently; the rest of the sequence plays on.
class Sequence : public TweenHandle<Sequence> {
 public:
  Sequence() = default;
  static Sequence Create();

  // At the current end of the timeline.
  template <class D>
  Sequence& Append(const TweenHandle<D>& tween) {
    return Place(tween._core, Where::End, 0.0);
  }
  // At the same time as the last added tween.
  template <class D>
  Sequence& Join(const TweenHandle<D>& tween) {
    return Place(tween._core, Where::WithLast, 0.0);
  }
  // At `time` seconds from the timeline's start (the timeline grows when needed).
  template <class D>
  Sequence& Insert(float time, const TweenHandle<D>& tween) {
    return Place(tween._core, Where::At, time);
  }
  Sequence& AppendInterval(float seconds);
  // Moves everything already placed `seconds` later.
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float time, std::function<void()> fn);

  operator Tween() const { return Tween(_core); }

 private:
  enum class Where { End, WithLast, At };
  explicit Sequence(std::weak_ptr<detail::TweenCore> core) : TweenHandle<Sequence>(std::move(core)) {}
  Sequence& Place(const std::weak_ptr<detail::TweenCore>& part, Where where, double time);
  std::shared_ptr<detail::SequenceCore> Building() const;
};

}  // namespace engine
