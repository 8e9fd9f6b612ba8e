#pragma once

#include <stdexcept>
#include <string>

struct sqlite3;

namespace tolvek {

// A save-database failure. Every one is logged where it is raised and then thrown on: the store never goes on
// after a failed write, and the app stops on any of these with what() as its message.
class SqlError : public std::runtime_error {
 public:
  enum class Kind {
    Statement,   // a statement failed (constraint, I/O, schema that cannot be migrated, bad row value)
    Damaged,     // the file is not a database or its pages are corrupt; it is left exactly as it was
    CannotOpen,  // the folder or file cannot be created or opened
    NotOpen,     // the store was used before DB::Init was given an open database
  };

  SqlError(Kind kind, std::string statement, int code, const std::string& message)
      : std::runtime_error(message), _kind(kind), _statement(std::move(statement)), _code(code) {}

  // Logs and builds the error for SQLite result `code` of the statement named `statement` on `db`; the kind
  // follows from the code (corrupt and not-a-database mean Damaged).
  static SqlError FromSqlite(sqlite3* db, int code, const std::string& statement);
  // Logs and builds an error that SQLite did not report (a row value the records cannot hold, a closed store).
  static SqlError Make(Kind kind, const std::string& statement, const std::string& message);

  Kind GetKind() const { return _kind; }
  // The name of the statement that failed, e.g. "insert Innate"; empty for open errors.
  const std::string& Statement() const { return _statement; }
  // SQLite's extended result code, or 0 when the failure is not SQLite's.
  int Code() const { return _code; }

 private:
  Kind _kind;
  std::string _statement;
  int _code;
};

}  // namespace tolvek
