/*
 * Wraps a SQLite statement from prepare to finalize and converts values between SqlValue and
 * SQLite's column types. A caller constructs it, binds all parameters in one call, then steps
 * through the rows and reads columns after a Step that returned true. Failed SQLite calls in the
 * constructor, Bind and Step become SqlError under the statement's name.
 */
#include "game/data/SqlStatement.h"

#include <sqlite3.h>

#include "game/data/SqlError.h"

namespace tolvek {

SqlStatement::SqlStatement(sqlite3* db, std::string name, std::string_view sql) : _db(db), _name(std::move(name)) {
  const int rc = sqlite3_prepare_v2(_db, sql.data(), static_cast<int>(sql.size()), &_stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(_stmt);
    // The destructor does not run when a constructor throws, so cleanup has to happen here.
    _stmt = nullptr;
    throw SqlError::FromSqlite(_db, rc, _name);
  }
}

SqlStatement::~SqlStatement() { sqlite3_finalize(_stmt); }

void SqlStatement::Bind(std::span<const SqlValue> args) {
  // Without this check a parameter left unbound would silently count as NULL.
  if (static_cast<int>(args.size()) != sqlite3_bind_parameter_count(_stmt)) {
    throw SqlError::Make(SqlError::Kind::Statement, _name,
                         "takes " + std::to_string(sqlite3_bind_parameter_count(_stmt)) + " values, " +
                             std::to_string(args.size()) + " given");
  }
  for (size_t i = 0; i < args.size(); ++i) {
    // SQLite numbers parameters from 1, so args[0] goes to parameter 1.
    const int index = static_cast<int>(i) + 1;
    int rc = SQLITE_OK;
    if (const auto* v = std::get_if<int64_t>(&args[i])) {
      rc = sqlite3_bind_int64(_stmt, index, *v);
    } else if (const auto* d = std::get_if<double>(&args[i])) {
      rc = sqlite3_bind_double(_stmt, index, *d);
    } else if (const auto* s = std::get_if<std::string>(&args[i])) {
      // SQLITE_TRANSIENT makes SQLite copy the text, so args may be gone by the time Step runs.
      rc = sqlite3_bind_text(_stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    } else {
      rc = sqlite3_bind_null(_stmt, index);
    }
    if (rc != SQLITE_OK) throw SqlError::FromSqlite(_db, rc, _name);
  }
}

bool SqlStatement::Step() {
  const int rc = sqlite3_step(_stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw SqlError::FromSqlite(_db, rc, _name);
}

void SqlStatement::Run() {
  while (Step()) {
  }
}

int SqlStatement::ColumnCount() const { return sqlite3_column_count(_stmt); }

std::string_view SqlStatement::ColumnName(int column) const {
  const char* name = sqlite3_column_name(_stmt, column);
  return name != nullptr ? std::string_view(name) : std::string_view();
}

SqlValue SqlStatement::Column(int column) const {
  switch (sqlite3_column_type(_stmt, column)) {
    case SQLITE_INTEGER:
      return static_cast<int64_t>(sqlite3_column_int64(_stmt, column));
    case SQLITE_FLOAT:
      return sqlite3_column_double(_stmt, column);
    case SQLITE_NULL:
      return nullptr;
    default: {
      // Text is fetched before its size because the fetch may convert the value, and the byte
      // count must describe the converted form.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
      const int size = sqlite3_column_bytes(_stmt, column);
      return text != nullptr ? std::string(text, static_cast<size_t>(size)) : std::string();
    }
  }
}

}  // namespace tolvek
