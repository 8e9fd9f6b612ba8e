#pragma once

#include <optional>
#include <string>

namespace tolvek {

// Where and why the configuration document is broken. The document is build data, so any of these stops the game.
struct ConfigError {
  std::string FileName;  // e.g. "c_base.json"
  std::string Table;     // root key such as "guaiwu"; empty when the document itself is unreadable
  int Row = -1;          // 0-based position in the table; -1 when the table as a whole is at fault
  int RowCount = 0;      // rows in the table, for the message
  std::string Key;       // the row's key; empty when the row or table as a whole is at fault
  std::string Reason;

  // One line naming file, table, row (counted from 1 for people) and key, e.g.
  // c_base.json: table "guaiwu", row 3 of 12, key "place": the id-list piece "x" is not a decimal integer
  std::string Message() const;
};

// The outcome of reading the document: success, or the first error found.
struct ConfigLoadResult {
  std::optional<ConfigError> Error;

  bool Ok() const { return !Error.has_value(); }
  explicit operator bool() const { return Ok(); }
};

}  // namespace tolvek
