#pragma once

#include <span>
#include <string>
#include <string_view>

#include "game/data/SqlValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tolvek {

// One prepared statement. Its name ("insert Innate") is what errors report, so a failure in the log says which
// operation of the store broke without printing the bound values. Every failure throws SqlError.
class SqlStatement {
 public:
  SqlStatement(sqlite3* db, std::string name, std::string_view sql);
  ~SqlStatement();
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  // Binds args to the parameters 1..n; the count must match the statement's.
  void Bind(std::span<const SqlValue> args);
  // Advances to the next row: true while there is one, false when the statement is done.
  bool Step();
  // Runs the statement to its end, ignoring any rows.
  void Run();

  int ColumnCount() const;
  std::string_view ColumnName(int column) const;
  SqlValue Column(int column) const;

  const std::string& Name() const { return _name; }

 private:
  sqlite3* _db;
  sqlite3_stmt* _stmt = nullptr;
  std::string _name;
};

}  // namespace tolvek
