/*
 * Turns a table description into the text of the SQL statements run on it. Names go into the text
 * through Quote, while values appear only as ? placeholders, so the caller must bind them in the
 * order the builder wrote them. That order follows Columns, except that an update puts the key
 * last.
 */
#include "game/data/DBTableSchema.h"

namespace tolvek {

// Doubling is how SQL escapes a quotation mark inside a quoted name: a"b becomes "a""b".
std::string DBTableSchema::Quote(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string DBTableSchema::Column::Declaration() const {
  std::string out = Quote(Name) + " " + DeclaredType + " ";
  if (Constraint.PrimaryKey) out += "primary key ";
  // SQLite's grammar accepts autoincrement only directly after primary key, so these two parts
  // must keep their order.
  if (Constraint.AutoIncrement) out += "autoincrement ";
  if (Constraint.NotNull) out += "not null ";
  return out;
}

int DBTableSchema::KeyIndex() const {
  for (size_t i = 0; i < Columns.size(); ++i) {
    if (Columns[i].Constraint.PrimaryKey) return static_cast<int>(i);
  }
  return -1;
}

bool DBTableSchema::KeyIsAutoIncrement() const {
  const int key = KeyIndex();
  return key >= 0 && Columns[static_cast<size_t>(key)].Constraint.AutoIncrement;
}

std::string DBTableSchema::CreateTableSql() const {
  std::string out = "create table " + Quote(Name) + "(\n";
  for (size_t i = 0; i < Columns.size(); ++i) {
    if (i > 0) out += ",\n";
    out += Columns[i].Declaration();
  }
  out += ")";
  return out;
}

// A column Type of table Innate gets the index Innate_Type. "if not exists" lets the statements
// run again on a database that already has them.
std::vector<std::pair<std::string, std::string>> DBTableSchema::IndexSql() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const Column& c : Columns) {
    if (!c.Constraint.Indexed) continue;
    const std::string index = Name + "_" + c.Name;
    out.emplace_back(index,
                     "create index if not exists " + Quote(index) + " on " + Quote(Name) + "(" + Quote(c.Name) + ")");
  }
  return out;
}

std::string DBTableSchema::AddColumnSql(const Column& column) const {
  return "alter table " + Quote(Name) + " add column " + column.Declaration();
}

std::string DBTableSchema::DropTableSql() const { return "DROP TABLE IF EXISTS " + Quote(Name); }

// SQLite has no TRUNCATE statement. Deleting the rows keeps the table, its indexes and the
// autoincrement sequence.
std::string DBTableSchema::TruncateSql() const { return "DELETE FROM " + Quote(Name); }

std::string DBTableSchema::CountSql() const { return "SELECT count(*) FROM " + Quote(Name); }

// Placeholders follow filterColumns, so the arguments must be in that same order; with no filters
// the where clause disappears.
std::string DBTableSchema::SelectSql(const std::vector<size_t>& filterColumns) const {
  std::string out = "select ";
  for (size_t i = 0; i < Columns.size(); ++i) {
    if (i > 0) out += ", ";
    out += Quote(Columns[i].Name);
  }
  out += " from " + Quote(Name);
  for (size_t i = 0; i < filterColumns.size(); ++i) {
    out += i == 0 ? " where " : " and ";
    out += Quote(Columns[filterColumns[i]].Name) + " = ?";
  }
  // An index on a filter column may otherwise hand the rows back in index order.
  out += " order by rowid";
  return out;
}

std::vector<size_t> DBTableSchema::InsertColumns() const {
  std::vector<size_t> out;
  for (size_t i = 0; i < Columns.size(); ++i) {
    if (Columns[i].Constraint.PrimaryKey && Columns[i].Constraint.AutoIncrement) continue;
    out.push_back(i);
  }
  return out;
}

std::string DBTableSchema::InsertSql() const {
  const std::vector<size_t> columns = InsertColumns();
  // With only an autoincrement key there is nothing to list, and SQL does not allow empty
  // parentheses here.
  if (columns.empty()) return "insert into " + Quote(Name) + " default values";
  std::string names;
  std::string params;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) {
      names += ", ";
      params += ", ";
    }
    names += Quote(Columns[columns[i]].Name);
    params += "?";
  }
  return "insert into " + Quote(Name) + "(" + names + ") values (" + params + ")";
}

// Needs a key column and at least one other, or the text is not valid; DB::Update checks both
// first. Columns Id (key) and Level of table T give: update "T" set "Level" = ? where "Id" = ?.
std::string DBTableSchema::UpdateSql() const {
  const int key = KeyIndex();
  std::string sets;
  for (size_t i = 0; i < Columns.size(); ++i) {
    if (static_cast<int>(i) == key) continue;
    // Testing the text rather than i avoids a leading comma when the skipped key is the first
    // column.
    if (!sets.empty()) sets += ", ";
    sets += Quote(Columns[i].Name) + " = ?";
  }
  return "update " + Quote(Name) + " set " + sets + " where " + Quote(Columns[static_cast<size_t>(key)].Name) + " = ?";
}

// Needs a key column, since KeyIndex() is used as a position without a test; DB::Delete makes sure
// of it through RequireKey.
std::string DBTableSchema::DeleteSql() const {
  return "delete from " + Quote(Name) + " where " + Quote(Columns[static_cast<size_t>(KeyIndex())].Name) + " = ?";
}

}  // namespace tolvek
