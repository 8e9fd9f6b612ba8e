#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "game/data/SqlValue.h"

struct sqlite3;

namespace tolvek {

// The open save database: one SQLite connection to one file. Opening never writes to a file it cannot read as a
// sound database, so a damaged save is never replaced by an empty one.
class SqlDatabase {
 public:
  SqlDatabase() = default;
  ~SqlDatabase();
  SqlDatabase(const SqlDatabase&) = delete;
  SqlDatabase& operator=(const SqlDatabase&) = delete;

  // Opens `file`, creating it (and its folder) when missing, and checks that it is a sound database. Throws
  // SqlError: Kind::Damaged for a file that is not a database or is corrupt (the connection is closed again and
  // the file is left as it was), Kind::CannotOpen when the folder or file cannot be made or opened.
  void Open(const std::filesystem::path& file);
  void Close();
  bool IsOpen() const { return _db != nullptr; }
  const std::filesystem::path& Path() const { return _path; }

  // Runs a statement that returns no rows (or whose rows do not matter) with its values bound.
  void Execute(const std::string& name, std::string_view sql, std::span<const SqlValue> args = {});
  int64_t LastInsertRowId() const;
  // Rows changed by the last insert, update or delete.
  int Changes() const;

  sqlite3* Handle() const { return _db; }

 private:
  void CheckSound();

  sqlite3* _db = nullptr;
  std::filesystem::path _path;
};

}  // namespace tolvek
