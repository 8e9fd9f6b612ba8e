#include "game/data/SqlManager.h"

#include "engine/core/Engine.h"

namespace tolvek {

void SqlManager::Open(const std::filesystem::path& dataDir) {
  _openError.reset();
  _database.Open(dataDir / C_DATABASE_FILE);
}

void SqlManager::Awake() {
  if (IsOpen()) return;
  try {
    Open(engine::Engine::Current().DataDir());
  } catch (const SqlError& e) {
    _openError = e;
    engine::Engine::Current().RequestQuit(1);
  }
}

void SqlManager::OnDestroy() { _database.Close(); }

}  // namespace tolvek
