#pragma once

#include <cstdint>

#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace tolvek {

struct LevelSkill;

// One open offer of the skill-selection screen: the kind, the level taking it reaches, and the cell showing it.
struct GameSelectSkill {
  const LevelSkill* Conf = nullptr;
  int32_t Level = 0;
  engine::Weak<engine::GameObject> UI;
};

}  // namespace tolvek
