/*
 * Turns the player's saved place into a level table record, moves that place forward or back, and
 * starts the matching scene load. The place is read afresh from the player record each time, so
 * callers change it first and load afterwards. Reloads and restarts share LoadNextLevel, which
 * prefers the installed loader and otherwise runs EnterLevel on Main.
 */
#include "game/level/LevelManager.h"

#include <string>
#include <vector>

#include "game/core/Log.h"
#include "game/core/Main.h"
#include "game/core/SceneMaster.h"
#include "game/data/ConfigCtl.h"
#include "game/data/DB.h"
#include "game/data/DataCtl.h"

namespace tolvek {

const LevelConfig* LevelManager::GetCurrentLevelConfig() const {
  const auto& player = DataCtl::Instance().Player;
  if (!player) return nullptr;
  return ConfigCtl::Instance().FindLevelConfig(player->LastLevelId, player->LastSubLevelId);
}

std::optional<SubLevelScenes> LevelManager::CurrentSubLevelScenes() const {
  const LevelConfig* conf = GetCurrentLevelConfig();
  if (!conf) return std::nullopt;
  return SubLevelScenes{conf->MapAssetName, conf->MapStyle};
}

// With three sub-levels in level 2, (2, 1) becomes (2, 2) and then (3, 0).
void LevelManager::OpenNextLevel(int32_t& levelIndex, int32_t& subLevelIndex) const {
  const std::vector<LevelConfig>* list = ConfigCtl::Instance().FindLevelConfigs(levelIndex);
  if (!list) return;
  int32_t next = subLevelIndex + 1;
  // The size is cast to a signed type so that the comparison with the signed index stays signed.
  if (next >= static_cast<int32_t>(list->size())) {
    levelIndex = levelIndex + 1;
    next = 0;
  }
  subLevelIndex = next;
}

void LevelManager::OpenNextLevel() {
  auto& player = DataCtl::Instance().Player;
  if (!player) return;
  // The rule runs on local copies, and both halves of the place are written back together.
  int32_t level = player->LastLevelId;
  int32_t subLevel = player->LastSubLevelId;
  OpenNextLevel(level, subLevel);
  player->LastLevelId = level;
  player->LastSubLevelId = subLevel;
}

void LevelManager::CompletePlayThrough() {
  auto& player = DataCtl::Instance().Player;
  if (!player) return;
  player->PassCount += 1;
  player->LastLevelId = ConfigCtl::C_ROOKIE_LEVEL_ID;
  player->LastSubLevelId = 0;
  // With the store closed the new place stays in memory only.
  if (DB::IsOpen()) DataCtl::Instance().SavePlayer();
}

// The null check covers two cases, no player record and a place outside the table, and the log
// tells them apart.
engine::Task LevelManager::EnterLevel() {
  const LevelConfig* conf = GetCurrentLevelConfig();
  if (!conf) {
    // Loading nothing would leave the player on an empty screen with no word why.
    const auto& player = DataCtl::Instance().Player;
    Log::Error(player ? "LevelManager: the level table has no sub-level at (" + std::to_string(player->LastLevelId) +
                            ", " + std::to_string(player->LastSubLevelId) + ")"
                      : std::string("LevelManager: no player record yet; load the save store before a level"));
    co_return;
  }
  co_await SceneMaster::Instance().LoadScene(conf->MapAssetName, conf->MapStyle);
}

void LevelManager::LoadNextLevel(bool isCheckAd) {
  // An installed loader takes over completely, including the decision about the advert. The
  // fallback below ignores isCheckAd.
  if (_levelLoader) {
    _levelLoader(isCheckAd);
    return;
  }
  if (!Main::HasSceneInstance()) {
    Log::Error("LevelManager: no Main to run the level switch on");
    return;
  }
  Main::Instance().StartTask(EnterLevel());
}

void LevelManager::ReloadLevel() { LoadNextLevel(false); }

void LevelManager::ResetLevel() {
  auto& player = DataCtl::Instance().Player;
  // Set before the load, which looks up the record at the player's place; the level index stays,
  // so a death at (3, 4) restarts at (3, 0).
  if (player) player->LastSubLevelId = 0;
  LoadNextLevel(false);
}

}  // namespace tolvek
