#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/task/Task.h"
#include "game/core/Singleton.h"
#include "game/core/StartupHooks.h"
#include "game/data/LevelConfig.h"

namespace tolvek {

// The player's place in the chain of levels and the loads that enter, reload or restart a sub-level. It holds no
// position of its own: the place is (LastLevelId, LastSubLevelId) of the player record, a level index from 1 and a
// 0-based position in that level's list of the level table.
class LevelManager : public Singleton<LevelManager> {
 public:
  // The record at the player's place; null before the save store has loaded the player, or for a place the table
  // lacks.
  const LevelConfig* GetCurrentLevelConfig() const;
  // The scene pair of the player's place, in the form the start-up sequence asks for it.
  std::optional<SubLevelScenes> CurrentSubLevelScenes() const;

  // Moves the player's place on by one sub-level (in memory; the periodic save writes it).
  void OpenNextLevel();
  // The advance rule on a pair of numbers, updated in place. Past the last sub-level of a level it goes to
  // sub-level 0 of the next level index without looking whether that level exists: past the last level it yields an
  // index one above the highest, the end of a play-through. A level the table lacks leaves both unchanged.
  void OpenNextLevel(int32_t& levelIndex, int32_t& subLevelIndex) const;

  // The end of a play-through: one more pass, back to level 1, sub-level 0, and the player saved at once (when the
  // save store is open) so a pass is never lost to an app kill before the next periodic save.
  void CompletePlayThrough();

  // Loads the scene pair of the player's place and ends when it is loaded; no advert, no transition (the start-up
  // sequence does those). Ends at once, with an error logged, when there is no current sub-level.
  engine::Task EnterLevel();
  // Loads the current sub-level again, without the level-entry advert (after a revive).
  void ReloadLevel();
  // Back to sub-level 0 of the current level, loaded without the advert (the restart after death).
  void ResetLevel();

  // The level switch that ReloadLevel and ResetLevel start: the game context's LoadNextLevel(isCheckAd), run on
  // Main so it survives the unloading of the old map. Until one is set, the current pair is loaded on Main with
  // EnterLevel.
  using LevelLoader = std::function<void(bool isCheckAd)>;
  void SetLevelLoader(LevelLoader loader) { _levelLoader = std::move(loader); }

 private:
  friend class Singleton<LevelManager>;
  LevelManager() = default;

  void LoadNextLevel(bool isCheckAd);

  LevelLoader _levelLoader;
};

}  // namespace tolvek
