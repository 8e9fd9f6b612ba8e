#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Image;
}

namespace tolvek {

struct LevelConfig;

// One node of the HUD's level progress bar: passed sub-levels are coral, the current one blinks yellow, those
// ahead keep their colour.
class GameProgressNode : public engine::Component {
 public:
  std::vector<engine::Weak<engine::ui::Image>> _imgFlashs;

  void Init(const LevelConfig& conf);
  void StopAllFlashs();
};

}  // namespace tolvek
