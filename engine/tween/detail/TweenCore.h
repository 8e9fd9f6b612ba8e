#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo };

namespace detail {

// Frame times are float steps summed in double; a tween of exactly N frames must not slip a frame.
constexpr double kTweenTimeEpsilon = 1e-5;

class SequenceCore;

// The state of one tween, shared by the manager (owner) and any number of weak handles. Subclasses say what a
// progress value does (Goto) and what is read when the tween starts (Begin); the timeline (delay, loops, yoyo,
// callbacks, completion) is handled here once.
class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // Settings; changing them after the tween started has no effect on delay and target.
  float delay = 0.f;
  float duration = 0.f;
  int loops = 1;  // cycles in all; -1 is endless
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  bool unscaled = false;
  bool relative = false;
  bool paused = false;
  const void* targetKey = nullptr;
  ObjectId targetOwner;  // empty: nothing whose death ends the tween
  std::string id;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  // Runtime.
  double elapsed = 0.0;  // time fed to a top-level tween so far, delay included
  int64_t createdFrame = 0;
  SequenceCore* parent = nullptr;  // set once a sequence drives this tween
  bool started = false;
  bool done = false;
  bool killed = false;
  int64_t cycle = 0;

  bool Finished() const { return done || killed; }
  bool TargetAlive() const { return !targetOwner || Object::IsAlive(targetOwner); }
  // Whether this tween (or, for a sequence, one of its parts) animates `key`; a dead target matches nothing, so a
  // new object at a freed address is never mistaken for it.
  virtual bool Targets(const void* key) const { return key && targetKey == key && TargetAlive(); }
  // Delay plus every cycle; endless tweens report infinity.
  double Span() const;

  // Shows the tween at local time `t` (delay included), firing the callbacks that the step crosses. A sequence
  // may move `t` backwards; top-level tweens only move forwards.
  void Render(double t);
  // Ends the tween at its final state with its completion callbacks.
  void CompleteNow();
  // Kill from a handle or the manager; `complete` first jumps to the end.
  void Kill(bool complete);
  // Removal without any callback (dead target, manager cleared).
  void Drop() { killed = true; }

 protected:
  virtual void Begin() {}
  // `eased` is the eased position inside the current cycle (0 at its start, 1 at its end, beyond for overshooting
  // eases), already turned around for yoyo's odd cycles.
  virtual void Goto(float eased, int64_t cycleIndex) = 0;
  // Calls `fn` (a copy: the callback may replace itself) and tells whether the tween was killed meanwhile.
  bool Fire(const std::function<void()>& fn);
  void Gone();

 private:
  void RenderSteps(double t);
  bool _killFired = false;
  bool _rendering = false;
};

template <class T>
const void* TargetKey(const T* p) {
  // The most derived address, so a target given as a base pointer and later as the full type still matches.
  if constexpr (std::is_void_v<T>) {
    return p;
  } else if constexpr (std::is_polymorphic_v<T>) {
    return p ? dynamic_cast<const void*>(p) : nullptr;
  } else {
    return static_cast<const void*>(p);
  }
}

template <class T>
ObjectId OwnerIdOf(const T* p) {
  if constexpr (std::is_base_of_v<Object, T>) {
    return p ? p->Id() : ObjectId{};
  } else if constexpr (std::is_same_v<T, Transform>) {
    return p ? p->GetGameObject().Id() : ObjectId{};
  } else {
    return {};
  }
}

}  // namespace detail
}  // namespace engine
