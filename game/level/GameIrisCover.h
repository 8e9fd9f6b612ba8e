#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class RectTransform;
}

namespace tolvek {

// Draws the closed part of the iris. The opening (the transition's mask, a sprite with a round hole) only covers
// its own square; this fills the rest of the overlay with four rectangles that follow the mask's rectangle every
// frame, so a mask scaled to nothing covers the whole screen and one scaled past the screen covers none of it.
class GameIrisCover : public engine::Component {
 public:
  void Awake() override;
  void LateUpdate() override;

 private:
  friend void RegisterLevelComponents();

  engine::Weak<engine::Transform> _mask;
  engine::Color _color{0.f, 0.f, 0.f, 1.f};
  std::array<engine::Weak<engine::ui::RectTransform>, 4> _covers;  // left, right, bottom, top: our children
};

}  // namespace tolvek
