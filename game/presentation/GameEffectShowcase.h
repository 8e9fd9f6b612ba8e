#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace tolvek {

// A test scene's stage: loads the effects and plays every one of them on a grid of stands, each named underneath,
// one-shots again every Period seconds, looping ones (buffs, the stun) for good. `tolvek --scene fx_showcase`
// opens it; its screenshot is the effects picture of the README.
class GameEffectShowcase : public engine::Component {
 public:
  float Period = 1.6f;
  int Columns = 4;
  float Spacing = 2.4f;
  // With a damage-number manager in the scene: numbers over every stand each period (0: none).
  bool DamageNumbers = false;

  void Start() override;
  void LateUpdate() override;

 private:
  struct Cell {
    std::string name;
    engine::Vec3 at;
    engine::Weak<engine::ui::Text> label;
    engine::Weak<engine::GameObject> stand;
    bool looping = false;
  };
  engine::Task Run();
  void Fire(Cell& cell);
  void BuildStage();

  std::vector<Cell> _cells;
};

}  // namespace tolvek
