#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/detail/TweenCore.h"

namespace engine {

// Owns and advances the running tweens of one engine (Engine::Tweens()); tweens are created through Tween and
// Sequence (see Tween.h). Tweens advance in the order they were created.
class TweenManager {
 public:
  TweenManager() = default;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // One frame: scaled tweens get `deltaTime`, real-time ones `unscaledDeltaTime`. Tweens created during this call
  // (from callbacks) or earlier in the same frame wait for the next one.
  void Advance(float deltaTime, float unscaledDeltaTime);
  // Ends every tween without callbacks (engine shutdown).
  void Clear();

  // Ends the tweens that have `target` as target, or contain a part that has; with `complete` they first jump to
  // their end and run OnComplete. Returns how many were ended.
  template <class T>
  int KillByTarget(const T* target, bool complete = false) {
    return KillByKey(detail::TargetKey(target), complete);
  }
  template <class T>
  bool IsTweening(const T* target) const {
    return IsTweeningKey(detail::TargetKey(target));
  }
  int KillById(const std::string& id, bool complete = false);
  int KillAll(bool complete = false);
  // Top-level tweens not yet ended (paused ones included).
  int ActiveCount() const;

  // Takes ownership of a new tween; used by the Tween and Sequence factories.
  void Add(std::shared_ptr<detail::TweenCore> core);

 private:
  int KillByKey(const void* key, bool complete);
  bool IsTweeningKey(const void* key) const;
  int64_t CurrentFrame() const;
  template <class Pred>
  int KillWhere(Pred pred, bool complete);

  std::vector<std::shared_ptr<detail::TweenCore>> _tweens;
  bool _walking = false;
  int64_t _advances = 0;
};

}  // namespace engine
