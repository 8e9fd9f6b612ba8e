#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace tolvek {

// A chest's model: the player's first contact hops the closed lid twice, then shows it open and hands the
// opener to OnOpened. Its trigger goes off at the first contact, so it opens once.
class GameEnvChestDisplay : public engine::Component {
 public:
  static constexpr float C_HOP_POWER = 0.4f;
  static constexpr float C_HOP_SECONDS = 0.5f;

  std::function<void(engine::Transform& opener)> OnOpened;

  void OnTriggerEnter(engine::Collider& other) override;

  bool IsOpened() const { return _opened; }

 private:
  friend void RegisterLevelObjectComponents();

  void ShowOpen(engine::Weak<engine::Transform> opener);

  engine::Weak<engine::GameObject> _closeDisplay;
  engine::Weak<engine::GameObject> _openDisplay;
  bool _opened = false;
};

}  // namespace tolvek
