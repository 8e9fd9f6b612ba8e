#pragma once

namespace engine {

// The stages of a frame that belong to services outside the runtime core (input, physics, drawing).
enum class FrameStage { Input, Physics, Draw };

// A service that plugs into the frame: physics world, navigation, UI event system, renderer, audio. Within a stage,
// systems run by ascending Priority(); systems of equal priority run in the order they were added.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void OnStage(FrameStage /*stage*/) {}
  virtual void OnApplicationQuit() {}
  virtual int Priority() const { return 0; }
};

// Priorities of the engine's own systems, so one that depends on another's stage work runs after it.
namespace SystemPriority {
inline constexpr int Early = -100;
inline constexpr int Normal = 0;
inline constexpr int Late = 100;
}  // namespace SystemPriority

}  // namespace engine
