#pragma once

namespace engine {

// The stages of a frame that belong to services outside the runtime core (input, physics, drawing).
enum class FrameStage { Input, Physics, Draw };

// A service that plugs into the frame: physics world, navigation, UI event system, renderer, audio.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void OnStage(FrameStage /*stage*/) {}
  virtual void OnApplicationQuit() {}
};

}  // namespace engine
