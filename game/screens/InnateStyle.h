#pragma once

#include <string>

#include "game/data/InnateQuality.h"

namespace tolvek {

// How an innate's quality looks: the background sprite (empty: leave the laid-out one) and the two colours of the
// level label (hexadecimal without "#"; empty for a quality the table does not know).
struct InnateStyle {
  std::string Background;
  std::string First;
  std::string Second;

  static InnateStyle ForGrid(InnateQuality quality);
  static InnateStyle ForResult(InnateQuality quality);

  // "<color=#f38bff>Level</color>\n<color=#fbd6ff><size=26>3</size></color>"; empty without colours.
  std::string LevelLabel(const std::string& level) const;
};

}  // namespace tolvek
