#pragma once

#include <filesystem>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/SqlDatabase.h"
#include "game/data/SqlError.h"

namespace tolvek {

// The main scene's save-database component: the connection to "tolvek.db" in the persistent data folder. When the
// app has already opened the store at start-up (DataCtl::OpenDatabase) the component shares that connection, so
// the file is never open twice; otherwise it opens its own when it wakes. DB::Init is then handed this component.
class SqlManager : public engine::Component {
 public:
  static constexpr const char* C_DATABASE_FILE = "tolvek.db";

  // Opens dataDir/tolvek.db, creating the folder and an empty database when missing. Throws SqlError (already
  // logged): Kind::Damaged when the file is not a database or is corrupt - the file is left untouched and the
  // game must stop; Kind::CannotOpen when the folder or file cannot be made or opened.
  void Open(const std::filesystem::path& dataDir);
  bool IsOpen() const;
  // Why the open in Awake failed, when it did.
  const std::optional<SqlError>& OpenError() const { return _openError; }

  // The connection this component holds or shares.
  SqlDatabase& Database();

  // Shares the store's open database, or opens the engine's data folder, unless Open already ran. A failure does not
  // escape into the frame: it is kept in OpenError() and the engine is asked to quit with exit code 1.
  void Awake() override;
  void OnDestroy() override;

 private:
  SqlDatabase _database;
  engine::Weak<SqlManager> _shared;  // the store's manager whose connection this one uses, when it did not open one
  std::optional<SqlError> _openError;
};

}  // namespace tolvek
