/*
 * Turns database failures into SqlError objects, logging the text before the error is returned for
 * the caller to throw. FromSqlite derives the kind from a SQLite result code, while Make takes the
 * kind from the caller and stores code 0.
 */
#include "game/data/SqlError.h"

#include <sqlite3.h>

#include "engine/core/Log.h"

namespace tolvek {

SqlError SqlError::FromSqlite(sqlite3* db, int code, const std::string& statement) {
  Kind kind = Kind::Statement;
  // Extended codes keep the primary code in the low byte, so SQLITE_CORRUPT_VTAB (267) masks to
  // 11, SQLITE_CORRUPT, and still counts as Damaged.
  const int primary = code & 0xff;
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
    kind = Kind::Damaged;
  } else if (primary == SQLITE_CANTOPEN) {
    kind = Kind::CannotOpen;
  }
  // sqlite3_errmsg describes the most recent failure on this connection, which is the one being reported.
  std::string detail = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  std::string file;
  if (db != nullptr) {
    const char* name = sqlite3_db_filename(db, "main");
    // The name is null when no such schema is attached, and a std::string cannot be assigned from
    // null.
    if (name != nullptr) file = name;
  }
  std::string message = "save database";
  if (!file.empty()) message += " \"" + file + "\"";
  message += ": statement \"" + statement + "\" failed: " + detail + " (SQLite code " + std::to_string(code) + ")";
  if (kind == Kind::Damaged) {
    message +=
        "; the file is damaged or is not a save database and was left untouched - move it aside to start a "
        "new game";
  }
  engine::Log::Error(message);
  return SqlError(kind, statement, code, message);
}

SqlError SqlError::Make(Kind kind, const std::string& statement, const std::string& message) {
  std::string text = "save database: ";
  if (!statement.empty()) text += "statement \"" + statement + "\": ";
  text += message;
  engine::Log::Error(text);
  return SqlError(kind, statement, 0, text);
}

}  // namespace tolvek
