/*
 * Builds the message from the outside in, leaving out unset parts; row and key appear only when a
 * table is named.
 */
#include "game/data/ConfigError.h"

namespace tolvek {

std::string ConfigError::Message() const {
  std::string text = FileName + ": ";
  if (!Table.empty()) {
    text += "table \"" + Table + "\"";
    if (Row >= 0) text += ", row " + std::to_string(Row + 1) + " of " + std::to_string(RowCount);
    if (!Key.empty()) text += ", key \"" + Key + "\"";
    text += ": ";
  }
  return text + Reason;
}

}  // namespace tolvek
