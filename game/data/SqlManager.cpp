/*
 * Owns a save database connection or borrows that of the manager DB already holds, and Database()
 * hides which.
 */
#include "game/data/SqlManager.h"

#include "engine/core/Engine.h"
#include "game/data/DB.h"

namespace tolvek {

void SqlManager::Open(const std::filesystem::path& dataDir) {
  _openError.reset();
  _shared.Reset();
  _database.Open(dataDir / C_DATABASE_FILE);
}

bool SqlManager::IsOpen() const { return _database.IsOpen() || (_shared && _shared->IsOpen()); }

SqlDatabase& SqlManager::Database() {
  // The connection opened here wins over a shared one; the comparison with this keeps a
  // self-reference from recursing forever.
  if (!_database.IsOpen() && _shared && _shared.Get() != this) return _shared->Database();
  return _database;
}

void SqlManager::Awake() {
  if (IsOpen()) return;
  if (SqlManager* open = DB::Manager(); open != nullptr && open != this) {
    _shared = open;
    return;
  }
  try {
    // The folder comes from the running engine.
    Open(engine::Engine::Current().DataDir());
  } catch (const SqlError& e) {
    _openError = e;
    engine::Engine::Current().RequestQuit(1);
  }
}

void SqlManager::OnDestroy() { _database.Close(); }

}  // namespace tolvek
