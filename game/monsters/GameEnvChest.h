#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/LevelPropReward.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace tolvek {

class GameEnvChestDisplay;

// A treasure chest, named by its prop id: its reward for the current sub-level picks its model, and opening it
// bursts the reward's gold into coins that fly to the opener.
class GameEnvChest : public engine::Component {
 public:
  void Awake() override;
  void OnOpened(engine::Transform& opener);

  GameEnvChestDisplay* Display() const { return _display.Get(); }
  const std::optional<LevelPropReward>& Reward() const { return _reward; }

 private:
  friend void RegisterLevelObjectComponents();

  engine::Weak<engine::GameObject> _effect;
  engine::Weak<GameEnvChestDisplay> _display;
  std::optional<LevelPropReward> _reward;
};

}  // namespace tolvek
