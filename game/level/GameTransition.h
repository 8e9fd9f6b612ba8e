#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace tolvek {

// The full-screen iris of the main scene: it closes over the map before a level switch and opens on the new map.
// The overlay covers the screen except inside its mask; the overlay object's own scale switches it on (1) and
// off (0). Calls never cancel one another: two Shows run side by side and both completions run, which the level
// switch relies on (the map's controller and the switch task each open the iris on a new map).
class GameTransition : public engine::Component {
 public:
  static constexpr float C_SHOW_DELAY = 0.3f;  // seconds before the iris starts to open
  static constexpr float C_SHOW_TIME = 0.5f;
  static constexpr float C_HIDE_TIME = 1.f;

  // Opens the iris (game time): fully open, and the overlay off, C_SHOW_DELAY + C_SHOW_TIME seconds after the call,
  // then `onCompleted` runs if given.
  void Show(std::function<void()> onCompleted = nullptr);
  // Closes the iris over C_HIDE_TIME seconds, then runs `onCompleted`; the overlay keeps covering the screen until
  // the next Show.
  void Hide(std::function<void()> onCompleted = nullptr);

  void Awake() override;

  engine::Transform* Mask() const;
  float MaxScale() const { return _maxScale; }

 private:
  friend void RegisterLevelComponents();

  engine::Weak<engine::Transform> _mask;  // the opening: scale 0 covers the screen, _maxScale shows all of it
  float _maxScale = 25.f;
};

}  // namespace tolvek
