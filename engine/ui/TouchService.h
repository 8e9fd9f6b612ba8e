#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace engine::ui {

// Touches anywhere on the screen, over UI or not, as of the current frame. The event system feeds it at the input
// stage from the same injected pointer events it routes to the UI, so what a frame reports holds from the input
// stage to the next one.
class TouchService {
 public:
  enum class Phase { Began, Moved, Stationary, Ended };
  struct Touch {
    int Id = 0;
    Vec2 Position;
    Vec2 StartPosition;
    Phase TouchPhase = Phase::Began;
    // The finger is up: the touch is gone from the next frame. A tap that began and ended within one frame keeps
    // Began for that frame, so it is still seen to begin.
    bool Lifted = false;
  };

  // The current engine's service (its EventSystem's); null when the engine has no EventSystem.
  static TouchService* Current();

  // The first touch that began this frame, if any.
  std::optional<Touch> BeganThisFrame() const;
  bool TouchBegan() const { return BeganThisFrame().has_value(); }
  // Touches down this frame, those that ended this frame included, in the order they began.
  const std::vector<Touch>& Touches() const { return _touches; }
  const Touch* Find(int id) const;

  // Fed by the event system.
  void BeginFrame();
  void Down(int id, Vec2 position);
  void Move(int id, Vec2 position);
  void Up(int id, Vec2 position);

 private:
  std::vector<Touch> _touches;
};

}  // namespace engine::ui
