/*
 * Maps Setting to its two-column table, with the setting's name as primary key; built once, on
 * first use.
 */
#include "game/data/Setting.h"

namespace tolvek {

const DBTableMapping<Setting>& Setting::Mapping() {
  static const DBTableMapping<Setting> mapping =
      DBTableMapping<Setting>("Setting")
          .Column("Key", &Setting::Key, {.PrimaryKey = true, .NotNull = true})
          .Column("Value", &Setting::Value);
  return mapping;
}

}  // namespace tolvek
