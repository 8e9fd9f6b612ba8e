#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/DBTableMapping.h"
#include "game/data/SqlError.h"
#include "game/data/SqlValue.h"

namespace tolvek {

class SqlDatabase;
class SqlManager;
class SqlStatement;

// The save store's access to its database: record classes in, record classes out. A record class T provides
// `static const DBTableMapping<T>& Mapping()`. Every value travels as a bound parameter; the statement texts come
// from the mappings (names in code) or, for Query, from a constant the caller writes. Any failure throws SqlError
// after logging the statement's name and SQLite's message; nothing here retries or swallows an error.
class DB {
 public:
  // An equality test on one column of T, for Table().
  template <class T>
  struct Filter {
    int Column = -1;
    SqlValue Value;
  };

  // Remembers the open database of `manager` (nullptr forgets it). The store reads through a weak handle, so a
  // destroyed manager reads as a closed database instead of dangling.
  static void Init(SqlManager* manager);
  static bool IsOpen();
  // The manager whose database the store uses, while that database is open; else nullptr.
  static SqlManager* Manager();
  // The open database; throws SqlError(Kind::NotOpen) before Init or after the manager is gone.
  static SqlDatabase& Database();

  template <class M, class T>
  static Filter<T> Where(M T::*member, const M& value) {
    return {T::Mapping().Find(member), DBTableMapping<T>::ToSql(value)};
  }

  // Creates T's table when absent; otherwise adds the mapped columns it lacks. Then creates its indexes.
  template <class T>
  static void CreateTable() {
    CreateTable(T::Mapping().Schema());
  }
  template <class T>
  static void DropTable() {
    const DBTableSchema& s = T::Mapping().Schema();
    Execute("drop table " + s.Name, s.DropTableSql(), {});
  }
  template <class T>
  static void TruncateTable() {
    const DBTableSchema& s = T::Mapping().Schema();
    Execute("truncate " + s.Name, s.TruncateSql(), {});
  }
  template <class T>
  static int Count() {
    return Count(T::Mapping().Schema());
  }

  // Every row of T's table in natural row order, only those equal to every filter.
  template <class T>
  static std::vector<T> Table(std::initializer_list<Filter<T>> filters = {}) {
    const DBTableMapping<T>& m = T::Mapping();
    std::vector<size_t> columns;
    std::vector<SqlValue> args;
    for (const Filter<T>& f : filters) {
      if (f.Column < 0)
        throw SqlError::Make(SqlError::Kind::Statement, "select " + m.Schema().Name,
                             "a filter names a field that has no column");
      columns.push_back(static_cast<size_t>(f.Column));
      args.push_back(f.Value);
    }
    std::vector<T> rows;
    std::vector<int> byPosition(m.Schema().Columns.size());
    for (size_t i = 0; i < byPosition.size(); ++i) byPosition[i] = static_cast<int>(i);
    Select("select " + m.Schema().Name, m.Schema().SelectSql(columns), args, [&](const SqlStatement& row) {
      rows.push_back(ReadRow(m, row, byPosition, rows.size()));
      return true;
    });
    return rows;
  }

  // The rows of a query written in code, mapped to T by column name; result columns T lacks are ignored and
  // fields the result lacks keep their new-record values.
  template <class T>
  static std::vector<T> Query(std::string_view sql, std::initializer_list<SqlValue> args = {}) {
    std::vector<T> rows;
    RunQuery<T>(sql, args, [&](T&& record) {
      rows.push_back(std::move(record));
      return true;
    });
    return rows;
  }

  // The first row of a query written in code; exists tells whether there was one (a new record comes back
  // otherwise).
  template <class T>
  static T QueryFirstRecord(bool& exists, std::string_view sql, std::initializer_list<SqlValue> args = {}) {
    T first{};
    exists = false;
    RunQuery<T>(sql, args, [&](T&& record) {
      first = std::move(record);
      exists = true;
      return false;
    });
    return first;
  }

  // Inserts the record. An autoincrement key is left to the database and written back into the record.
  template <class T>
  static void Insert(T& record) {
    const DBTableMapping<T>& m = T::Mapping();
    const DBTableSchema& s = m.Schema();
    std::vector<SqlValue> args;
    for (size_t c : s.InsertColumns()) args.push_back(m.Get(record, c));
    const int64_t key = InsertRow(s, args);
    if (s.KeyIsAutoIncrement()) {
      const std::string error = m.Set(record, static_cast<size_t>(s.KeyIndex()), SqlValue(key));
      if (!error.empty()) {
        throw SqlError::Make(SqlError::Kind::Statement, "insert " + s.Name, "the assigned key " + error);
      }
    }
  }

  // Writes every non-key column to the row with the record's key; no such row, no change.
  template <class T>
  static void Update(const T& record) {
    const DBTableMapping<T>& m = T::Mapping();
    const DBTableSchema& s = m.Schema();
    const int key = RequireKey(s, "update ");
    if (s.Columns.size() < 2) return;
    std::vector<SqlValue> args;
    for (size_t c = 0; c < s.Columns.size(); ++c) {
      if (static_cast<int>(c) != key) args.push_back(m.Get(record, c));
    }
    args.push_back(m.Get(record, static_cast<size_t>(key)));
    Execute("update " + s.Name, s.UpdateSql(), args);
  }

  template <class T>
  static void Delete(const T& record) {
    const DBTableMapping<T>& m = T::Mapping();
    const DBTableSchema& s = m.Schema();
    const int key = RequireKey(s, "delete ");
    const SqlValue args[] = {m.Get(record, static_cast<size_t>(key))};
    Execute("delete " + s.Name, s.DeleteSql(), args);
  }

 private:
  static void CreateTable(const DBTableSchema& schema);
  static int Count(const DBTableSchema& schema);
  static void Execute(const std::string& name, const std::string& sql, std::span<const SqlValue> args);
  static int64_t InsertRow(const DBTableSchema& schema, std::span<const SqlValue> args);
  static int RequireKey(const DBTableSchema& schema, const char* operation);
  // Runs a statement and hands each row to `onRow` until it returns false.
  static void Select(const std::string& name, std::string_view sql, std::span<const SqlValue> args,
                     const std::function<bool(const SqlStatement&)>& onRow);
  // Result column positions of each mapped column (-1 where the result lacks it).
  static std::vector<int> MatchColumns(const DBTableSchema& schema, const SqlStatement& row);
  static SqlValue ColumnValue(const SqlStatement& row, int column);
  [[noreturn]] static void BadValue(const DBTableSchema& schema, size_t row, size_t column, const std::string& why);

  template <class T>
  static T ReadRow(const DBTableMapping<T>& m, const SqlStatement& row, const std::vector<int>& positions,
                   size_t rowIndex) {
    T record{};
    for (size_t c = 0; c < positions.size(); ++c) {
      if (positions[c] < 0) continue;
      const std::string error = m.Set(record, c, ColumnValue(row, positions[c]));
      if (!error.empty()) BadValue(m.Schema(), rowIndex, c, error);
    }
    return record;
  }

  template <class T, class Fn>
  static void RunQuery(std::string_view sql, std::initializer_list<SqlValue> args, Fn&& take) {
    const DBTableMapping<T>& m = T::Mapping();
    std::vector<int> positions;
    size_t rowIndex = 0;
    const std::vector<SqlValue> bound(args);
    Select("query " + m.Schema().Name, sql, bound, [&](const SqlStatement& row) {
      if (rowIndex == 0) positions = MatchColumns(m.Schema(), row);
      return take(ReadRow(m, row, positions, rowIndex++));
    });
  }
};

}  // namespace tolvek
