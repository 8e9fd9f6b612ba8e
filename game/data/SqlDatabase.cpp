#include "game/data/SqlDatabase.h"

#include <sqlite3.h>

#include <system_error>

#include "engine/core/Log.h"
#include "game/data/SqlError.h"
#include "game/data/SqlStatement.h"

namespace tolvek {

SqlDatabase::~SqlDatabase() { Close(); }

void SqlDatabase::Open(const std::filesystem::path& file) {
  Close();
  std::error_code ec;
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
      throw SqlError::Make(SqlError::Kind::CannotOpen, "",
                           "cannot create the data folder \"" + file.parent_path().string() + "\": " + ec.message());
    }
  }
  const std::string path = file.string();
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    const std::string detail = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    throw SqlError::Make(SqlError::Kind::CannotOpen, "", "cannot open \"" + path + "\": " + detail);
  }
  sqlite3_extended_result_codes(db, 1);
  _db = db;
  _path = file;
  try {
    CheckSound();
  } catch (...) {
    Close();
    throw;
  }
  engine::Log::Info("save database: opened " + path);
}

// SQLite opens lazily, so a foreign or broken file only shows when it is read. Read it all before the store may
// write anything: a quick check walks every page without the cost of checking indexes against tables.
void SqlDatabase::CheckSound() {
  SqlStatement check(_db, "quick_check", "PRAGMA quick_check");
  std::string first;
  bool ok = true;
  while (check.Step()) {
    const SqlValue v = check.Column(0);
    const auto* text = std::get_if<std::string>(&v);
    if (text != nullptr && *text == "ok") continue;
    ok = false;
    if (first.empty() && text != nullptr) {
      // SQLite heads the first finding with a line naming the schema; keep the message on one line.
      for (char c : *text) first += c == '\n' ? ' ' : c;
    }
  }
  if (!ok) {
    throw SqlError::Make(SqlError::Kind::Damaged, "quick_check",
                         "\"" + _path.string() + "\" is damaged (" + first +
                             "); it was left untouched - move it aside to start a new game");
  }
}

void SqlDatabase::Close() {
  if (_db == nullptr) return;
  sqlite3_close_v2(_db);
  _db = nullptr;
}

void SqlDatabase::Execute(const std::string& name, std::string_view sql, std::span<const SqlValue> args) {
  if (_db == nullptr) throw SqlError::Make(SqlError::Kind::NotOpen, name, "the save database is not open");
  SqlStatement statement(_db, name, sql);
  statement.Bind(args);
  statement.Run();
}

int64_t SqlDatabase::LastInsertRowId() const { return _db != nullptr ? sqlite3_last_insert_rowid(_db) : 0; }

int SqlDatabase::Changes() const { return _db != nullptr ? sqlite3_changes(_db) : 0; }

}  // namespace tolvek
