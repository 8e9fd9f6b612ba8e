#pragma once

#include <memory>

namespace tolvek {

class GameSkill;

// One slot of the next-skill strip: the owned skill shown (or none), whether it fired since the last refresh and
// whether its cooldown sweep is still to start.
struct GameNextSkillItemData {
  std::shared_ptr<GameSkill> Skill;
  bool IsUsed = false;
  bool IsShowCD = false;
};

// Shared by the strip's cells: the slot of the skill that fires next, −1 for none.
struct GameNextSkillContext {
  int SelectedIndex = -1;
};

}  // namespace tolvek
