#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/Singleton.h"
#include "game/data/ConfigError.h"
#include "game/data/GameSkillType.h"
#include "game/data/LevelConfig.h"
#include "game/data/LevelPropReward.h"
#include "game/data/LevelSkill.h"
#include "game/data/MonsterConfig.h"
#include "game/data/MonsterDisplay.h"
#include "game/data/PlayerConfig.h"
#include "game/data/PlayerInnate.h"

namespace engine {
class Task;
}

namespace tolvek {

namespace detail {
struct ConfigTables;
}

// The game's tuning tables, read once from the "c_base" document at start-up and read-only afterwards. Lookups
// hand out pointers into the tables (nullptr on a miss); they stay valid for the rest of the run.
class ConfigCtl : public Singleton<ConfigCtl> {
 public:
  static constexpr int32_t C_BOSS_ID = 99;         // monster id of a map's boss
  static constexpr int32_t C_ROOKIE_LEVEL_ID = 1;  // level index of the introductory level

  // Loads the text asset "c_base" and reads it. On a broken document the error is logged, the tables stay empty
  // and LoadError() tells the caller, which must stop the game: it cannot run on half a configuration.
  engine::Task Load();

  // Reads a whole document. On success the tables are replaced; on error they are left exactly as they were.
  // fileName only labels error messages.
  ConfigLoadResult LoadFromText(std::string_view json, std::string_view fileName);

  // The error of the last Load(), if it failed.
  const std::optional<ConfigError>& LoadError() const { return _loadError; }

  // The player row at that 0-based position, or nullptr past the end. The load holds the rows to levels 1, 2, 3...
  // in order, so position p is player level p + 1.
  const PlayerConfig* FindPlayerConfig(int32_t level) const;
  int32_t GetPlayerMaxLevel() const;

  const MonsterConfig* FindMonsterConfig(int32_t mapId, int32_t id) const;
  const MonsterConfig* FindBossConfig(int32_t mapId) const { return FindMonsterConfig(mapId, C_BOSS_ID); }

  // The sub-levels of a level in table order (the held list itself), or nullptr.
  const std::vector<LevelConfig>* FindLevelConfigs(int32_t levelIndex) const;
  // Number of distinct level indexes; the table's indexes run 1, 2, 3, ... so this is also the highest one.
  int32_t GetMaxLevelIndex() const;
  // The sub-level at 0-based position subLevelIndex of that level, or nullptr. The load holds each level's rows to
  // sub-levels 1, 2, 3... in order, so the position is the row's SubLevelIndex - 1.
  const LevelConfig* FindLevelConfig(int32_t levelIndex, int32_t subLevelIndex) const;

  // nullptr for a kind the skill table lacks (callers only ask for kinds it holds).
  const LevelSkill* FindLevelSkillConfig(GameSkillType type) const;

  const LevelPropReward* FindLevelPropReward(int32_t mapId, int32_t id) const;
  const MonsterDisplay* FindMonsterDisplayConfig(int32_t id) const;

  const PlayerInnate* FindInnateConfig(int32_t id) const;
  // A new list of every innate, in table order.
  std::vector<const PlayerInnate*> GetInnateConfigs() const;
  // Sum of all innate weights: the end of the draw range.
  int32_t GetInnateMaxProbability() const;

  // Gold price of the (level+1)-th innate upgrade, or -1 when every upgrade has been bought.
  int32_t FindInnateConsume(int32_t level) const;

  // Rows read per table, by root key in reading order (for the configuration check).
  std::vector<std::pair<std::string, int>> TableRowCounts() const;

 private:
  friend class Singleton<ConfigCtl>;
  ConfigCtl();
  ~ConfigCtl();

  std::unique_ptr<detail::ConfigTables> _tables;
  std::optional<ConfigError> _loadError;
};

}  // namespace tolvek
