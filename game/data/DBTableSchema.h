#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tolvek {

// The SQL shape of one record class: table name and columns in field order. Every statement the store runs on a
// table is written here from these names, which come from code, never from data.
struct DBTableSchema {
  struct Constraints {
    bool PrimaryKey = false;
    bool AutoIncrement = false;
    bool NotNull = false;
    bool Indexed = false;
  };

  struct Column {
    std::string Name;
    std::string DeclaredType;  // "integer", "bigint" or "varchar(140)"
    Constraints Constraint;

    // "\"Id\" integer primary key autoincrement not null " - every part followed by a space.
    std::string Declaration() const;
  };

  std::string Name;
  std::vector<Column> Columns;

  // Position of the primary-key column, or -1.
  int KeyIndex() const;
  bool KeyIsAutoIncrement() const;

  std::string CreateTableSql() const;
  // (index name, statement) for every indexed column, in column order.
  std::vector<std::pair<std::string, std::string>> IndexSql() const;
  std::string AddColumnSql(const Column& column) const;
  std::string DropTableSql() const;
  std::string TruncateSql() const;
  std::string CountSql() const;
  // Every column in field order, rows in the table's natural (rowid) order, with an equality test per filter
  // column, each value a parameter.
  std::string SelectSql(const std::vector<size_t>& filterColumns) const;
  // The columns InsertColumns() names, as parameters.
  std::string InsertSql() const;
  // Positions of the columns an insert writes: all but an autoincrement key, which the database assigns.
  std::vector<size_t> InsertColumns() const;
  // Every non-key column as a parameter, then the key as the last one.
  std::string UpdateSql() const;
  std::string DeleteSql() const;

  // A name in double quotation marks, any quotation mark in it doubled.
  static std::string Quote(const std::string& name);
};

}  // namespace tolvek
