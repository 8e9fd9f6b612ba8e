#pragma once

// Tweens: values that move from where they are to an end value over time, advanced once per frame by the engine
// (after Update and tasks, before LateUpdate).
//
//   using engine::Tween; using engine::Ease;
//   Tween::Move(transform, {0, 3, 0}, 0.5f).SetEase(Ease::OutBack).SetDelay(0.3f).OnComplete([] { ... });
//   Tween::LocalRotate(ring, {0, 0, 360}, 2.5f).SetEase(Ease::Linear).SetLoops(-1);      // a full turn, forever
//   Tween::Rotate(monster, {0, yaw, 0}, 0.3f, engine::RotateMode::Shortest);              // the short way round
//   Tween::Scale(mark, 1.f, 0.3f).SetEase(Ease::InBack);
//   Tween::Jump(coin, dest, 1.f, 1, 0.5f);                   // end, height, hops, seconds
//   Tween::ShakePosition(cameraAnchor, 0.1f, 1.f, 10, 180.f, true, false);
//   Tween::To<float>(&img, [&] { return img.Fill(); }, [&](float v) { img.SetFill(v); }, 0.f, 0.3f);
//   Tween countdown = Tween::Value<float>(this, 1.f, 0.f, [this](float v) { ... }, 15.f).SetEase(Ease::Linear);
//   countdown.Kill();                                        // safe even after it ended
//   Tween::KillByTarget(&transform, /*complete=*/false);     // every tween of that transform
//
// Rules worth knowing:
// - Start values are read when the tween starts, i.e. after its delay. `Value` takes its start explicitly.
// - A tween created during a frame first advances on the next frame, so a 0.5 s tween with a 0.3 s delay ends on
//   the frame where 0.8 s of game time have passed since the call.
// - Time is game time (scaled, stops at time scale 0) unless SetUpdate(true) asks for real time.
// - Easing defaults to Ease::OutQuad; loops default to one cycle; rotations default to RotateMode::Direct.
// - Transform tweens have the Transform as target: KillByTarget(&transform) / IsTweening(&transform). The
//   transform's object is watched: when it is destroyed the tween ends silently (no callbacks). Generic To/Value
//   tweens and delayed calls name their owner first: it is their target, watched the same way, so a callback never
//   runs into a destroyed owner. The Unowned forms are for callbacks that touch nothing that can die.
// - Callbacks may create, kill or complete any tween, their own included. New tweens wait for the next frame.
// - Handles (Tween, Sequence) are weak and cheap to copy; a default-constructed handle is an ended tween.
// - Sequences (Sequence.h) chain tweens on one timeline: Append, Join, Insert, AppendInterval, AppendCallback.
// - The manager behind all this is engine::Engine::Current().Tweens() (TweenManager.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/detail/ValueCore.h"

namespace engine {

class Transform;
class TweenManager;

// Direct interpolates the Euler angles themselves: a target 360° away makes a full turn and nothing is shortened.
// Shortest turns the short way between the two orientations (a 360° target does not move).
enum class RotateMode { Direct, Shortest };

class Tween : public TweenHandle<Tween> {
 public:
  Tween() = default;

  // Transform tweens; end values are world space unless the name says Local.
  static Tween Move(Transform& t, Vec3 end, float duration, bool snapping = false);
  static Tween LocalMove(Transform& t, Vec3 end, float duration, bool snapping = false);
  // `endEuler` in degrees.
  static Tween Rotate(Transform& t, Vec3 endEuler, float duration, RotateMode mode = RotateMode::Direct);
  static Tween LocalRotate(Transform& t, Vec3 endEuler, float duration, RotateMode mode = RotateMode::Direct);
  static Tween Scale(Transform& t, Vec3 end, float duration);
  static Tween Scale(Transform& t, float end, float duration) { return Scale(t, Vec3{end, end, end}, duration); }
  // Moves to `end` while hopping `count` times, each hop `power` units above the straight line (its apex is
  // half-way through the hop). With snapping the points in the air are whole units; take-off and landing are
  // exact, so jumping in place comes back to exactly where it started.
  static Tween Jump(Transform& t, Vec3 end, float power, int count, float duration, bool snapping = false);
  static Tween LocalJump(Transform& t, Vec3 end, float power, int count, float duration, bool snapping = false);
  // Shakes the local position around where it is when the shake starts and ends exactly there. `strength` is the
  // largest offset per axis; `vibrato` the shakes per second; `randomness` (0..180 degrees) how far each shake's
  // direction may stray from straight back; `fadeOut` shrinks the shakes towards the end; `snapping` keeps the
  // offsets whole. The directions are drawn from the engine's seeded Random when the shake is created.
  static Tween ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90.f,
                             bool snapping = false, bool fadeOut = true);
  static Tween ShakePosition(Transform& t, float duration, float strength = 1.f, int vibrato = 10,
                             float randomness = 90.f, bool snapping = false, bool fadeOut = true) {
    return ShakePosition(t, duration, Vec3{strength, strength, strength}, vibrato, randomness, snapping, fadeOut);
  }

  // Any value behind a getter and a setter (alpha, fill amount, colour, ...). T is float, Vec2, Vec3, Color or
  // int64_t, taken from `end` (write 0.f, not 0). The getter is read once, when the tween starts.
  template <class T, class O>
  static Tween To(O* owner, std::type_identity_t<std::function<T()>> getter,
                  std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
    return UnownedTo<T>(std::move(getter), std::move(setter), end, duration).SetTarget(owner);
  }
  // From `from` to `to`, handing every step to `setter`.
  template <class T, class O>
  static Tween Value(O* owner, T from, T to, std::type_identity_t<std::function<void(T)>> setter, float duration) {
    return UnownedValue<T>(from, to, std::move(setter), duration).SetTarget(owner);
  }
  // Runs `fn` after `delay` seconds (game time unless SetUpdate(true)).
  template <class O>
  static Tween DelayedCall(O* owner, float delay, std::function<void()> fn) {
    return UnownedDelayedCall(delay, std::move(fn)).SetTarget(owner);
  }
  template <class T>
  static Tween UnownedTo(std::type_identity_t<std::function<T()>> getter,
                         std::type_identity_t<std::function<void(T)>> setter, T end, float duration);
  template <class T>
  static Tween UnownedValue(T from, T to, std::type_identity_t<std::function<void(T)>> setter, float duration);
  static Tween UnownedDelayedCall(float delay, std::function<void()> fn);

  // Manager-level control of Engine::Current()'s tweens, by target pointer or id. They return how many tweens
  // were ended. A sequence counts as tweening a target when any of its parts is.
  template <class T>
  static int KillByTarget(const T* target, bool complete = false);
  template <class T>
  static bool IsTweening(const T* target);
  static int KillById(const std::string& id, bool complete = false);

 private:
  friend class Sequence;
  friend class TweenManager;
  explicit Tween(std::weak_ptr<detail::TweenCore> core) : TweenHandle<Tween>(std::move(core)) {}
  static Tween Register(std::shared_ptr<detail::TweenCore> core, float duration);
};

}  // namespace engine

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"

template <class T>
engine::Tween engine::Tween::UnownedTo(std::type_identity_t<std::function<T()>> getter,
                                       std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
  static_assert(detail::kTweenable<T>, "Tween::To: tween a float, Vec2, Vec3, Color or int64_t (write 0.f, not 0)");
  return Register(std::make_shared<detail::ValueCore<T>>(std::move(getter), std::move(setter), end), duration);
}

template <class T>
engine::Tween engine::Tween::UnownedValue(T from, T to, std::type_identity_t<std::function<void(T)>> setter,
                                          float duration) {
  static_assert(detail::kTweenable<T>, "Tween::Value: tween a float, Vec2, Vec3, Color or int64_t (write 0.f, not 0)");
  return Register(std::make_shared<detail::ValueCore<T>>(from, std::move(setter), to), duration);
}

template <class T>
int engine::Tween::KillByTarget(const T* target, bool complete) {
  return Engine::Current().Tweens().KillByTarget(target, complete);
}

template <class T>
bool engine::Tween::IsTweening(const T* target) {
  return Engine::Current().Tweens().IsTweening(target);
}
