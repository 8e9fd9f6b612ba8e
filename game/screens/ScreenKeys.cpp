/*
 * Hands out one shared, constant list of template keys.
 */
#include "game/screens/ScreenKeys.h"

namespace tolvek {

const std::vector<std::string>& ScreenKeys::All() {
  // Built on the first call and kept until exit, so the returned reference stays valid.
  static const std::vector<std::string> keys = {
      "p_select_buff",         "p_upgrade_player_attr", "p_boost_innate_result", "p_mission_completed",
      "p_mission_failed",      "p_open_newlevel",       "p_pass_game",           "p_progress_node",
      "p_progress_skill_node", "p_progress_boss_node",  "p_skill_list",          "p_next_skill_cell",
  };
  return keys;
}

}  // namespace tolvek
