#pragma once

#include <string>

#include "game/data/DBTableMapping.h"

namespace tolvek {

// One remembered choice of the player, kept beside the save in a table of its own: a name and its value as text,
// so a new setting (or a first-run tip shown) needs no new column.
struct Setting {
  std::string Key;
  std::string Value;

  static const DBTableMapping<Setting>& Mapping();
};

}  // namespace tolvek
