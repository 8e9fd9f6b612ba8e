/*
 * Runs the save store's SQL against the one open database held in g_manager. The templates in the
 * header turn records into bound values and back, while the untyped work sits here: Select steps
 * through result rows, Execute runs the rest, and both get their connection from Database(), which
 * throws when nothing is open. Init therefore has to come before any statement.
 */
#include "game/data/DB.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Object.h"
#include "game/data/SqlDatabase.h"
#include "game/data/SqlManager.h"
#include "game/data/SqlStatement.h"

namespace tolvek {

namespace {

// The one open database of the store; weak, so that a destroyed manager reads as closed.
engine::Weak<SqlManager> g_manager;

bool SameName(std::string_view a, std::string_view b) {
  // SQLite compares identifiers without regard to ASCII case.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the casts.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

void DB::Init(SqlManager* manager) { g_manager = manager; }

bool DB::IsOpen() { return g_manager && g_manager->IsOpen(); }

SqlManager* DB::Manager() { return IsOpen() ? g_manager.Get() : nullptr; }

SqlDatabase& DB::Database() {
  if (!IsOpen()) {
    throw SqlError::Make(SqlError::Kind::NotOpen, "",
                         "the save store was used before DB::Init was given an open database");
  }
  return g_manager->Database();
}

void DB::Execute(const std::string& name, const std::string& sql, std::span<const SqlValue> args) {
  Database().Execute(name, sql, args);
}

// The statement lives only for this call, so onRow must copy what it needs from a row before it
// returns.
void DB::Select(const std::string& name, std::string_view sql, std::span<const SqlValue> args,
                const std::function<bool(const SqlStatement&)>& onRow) {
  SqlStatement statement(Database().Handle(), name, sql);
  statement.Bind(args);
  while (statement.Step()) {
    if (!onRow(statement)) break;
  }
}

void DB::CreateTable(const DBTableSchema& schema) {
  const SqlValue table[] = {schema.Name};
  bool exists = false;
  Select("find table " + schema.Name, "select 1 from sqlite_master where type = 'table' and name = ?", table,
         [&](const SqlStatement&) {
           exists = true;
           // One row settles the question, so the callback stops the stepping.
           return false;
         });
  if (!exists) {
    Execute("create table " + schema.Name, schema.CreateTableSql(), {});
  } else {
    std::vector<std::string> present;
    Select("table_info " + schema.Name, "select name from pragma_table_info(?)", table, [&](const SqlStatement& row) {
      const SqlValue v = row.Column(0);
      if (const auto* s = std::get_if<std::string>(&v)) present.push_back(*s);
      return true;
    });
    for (const DBTableSchema::Column& c : schema.Columns) {
      const bool found =
          std::any_of(present.begin(), present.end(), [&](const std::string& p) { return SameName(p, c.Name); });
      if (!found) Execute("alter table " + schema.Name + " add column " + c.Name, schema.AddColumnSql(c), {});
    }
  }
  // Indexes come last because one may cover a column that was only just added above.
  for (const auto& [index, sql] : schema.IndexSql()) Execute("create index " + index, sql, {});
}

int DB::Count(const DBTableSchema& schema) {
  int64_t count = 0;
  Select("count " + schema.Name, schema.CountSql(), {}, [&](const SqlStatement& row) {
    const SqlValue v = row.Column(0);
    if (const auto* n = std::get_if<int64_t>(&v)) count = *n;
    return false;
  });
  return static_cast<int>(count);
}

int64_t DB::InsertRow(const DBTableSchema& schema, std::span<const SqlValue> args) {
  SqlDatabase& db = Database();
  // The row id is a property of the connection, so it must be read before another insert runs on
  // it.
  db.Execute("insert " + schema.Name, schema.InsertSql(), args);
  return db.LastInsertRowId();
}

// Update and Delete call this before they build their SQL, because those builders index Columns
// with the key position unchecked.
int DB::RequireKey(const DBTableSchema& schema, const char* operation) {
  const int key = schema.KeyIndex();
  if (key < 0) {
    throw SqlError::Make(SqlError::Kind::Statement, operation + schema.Name, "the table has no key column");
  }
  return key;
}

// The first result column with a matching name wins. For mapped columns Id, Level, Type and a
// result of Level, id, ID this gives {1, 0, -1}: the second id is ignored and Type stays
// unmatched, so ReadRow skips it.
std::vector<int> DB::MatchColumns(const DBTableSchema& schema, const SqlStatement& row) {
  std::vector<int> positions(schema.Columns.size(), -1);
  for (int r = 0; r < row.ColumnCount(); ++r) {
    for (size_t c = 0; c < schema.Columns.size(); ++c) {
      if (positions[c] < 0 && SameName(row.ColumnName(r), schema.Columns[c].Name)) positions[c] = r;
    }
  }
  return positions;
}

SqlValue DB::ColumnValue(const SqlStatement& row, int column) { return row.Column(column); }

void DB::BadValue(const DBTableSchema& schema, size_t row, size_t column, const std::string& why) {
  // Rows are counted from 0 in code and from 1 in the message.
  throw SqlError::Make(SqlError::Kind::Damaged, "select " + schema.Name,
                       "table \"" + schema.Name + "\", row " + std::to_string(row + 1) + ", column \"" +
                           schema.Columns[column].Name + "\": " + why);
}

}  // namespace tolvek
