#pragma once

namespace engine {

// Advances every running tween once per frame. (Being filled in: see engine/tween.)
class TweenManager {
 public:
  void Advance(float /*deltaTime*/, float /*unscaledDeltaTime*/) {}
  void Clear() {}
};

}  // namespace engine
