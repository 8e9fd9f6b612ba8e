#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/core/Singleton.h"
#include "game/data/FightAttrData.h"
#include "game/data/FightSkillData.h"
#include "game/data/Innate.h"
#include "game/data/LegacyGameData.h"
#include "game/data/LevelProgress.h"
#include "game/data/Player.h"

namespace tolvek {

class SqlManager;

// The save data: in-memory copies of the saved records, which the rest of the game reads and changes directly,
// and every read and write of the save database. Database failures are not handled here; they throw SqlError.
class DataCtl : public Singleton<DataCtl> {
 public:
  static constexpr int32_t C_PLAYER_ID = 1;
  static constexpr const char* C_GAME_DATA_FILE = "tolvek_gamedata";

  // Empty until Init (and so until LoadGameData at start-up).
  std::optional<tolvek::Player> Player;
  std::optional<tolvek::FightAttrData> FightAttrData;
  std::vector<FightSkillData> FightSkillDatas;       // one per skill kind owned in the run
  std::vector<tolvek::LevelProgress> LevelProgress;  // one per sub-level reached
  std::vector<Innate> Innates;                       // one per innate owned

  // The app's one call at start-up, before the main scene loads: opens (creating it and the folder when missing)
  // dataDir/tolvek.db and hands it to the store. Returns "" when the store is ready, else the reason, already
  // logged: the game must not start then. A file that is not a database or is damaged is left exactly as it was.
  static std::string OpenDatabase(const std::string& dataDir);
  // Closes the database OpenDatabase opened (a clean quit; tests).
  static void CloseDatabase();

  // Creates or migrates the five tables, makes the player and fight rows when missing and loads everything.
  void Init();
  void LoadPlayer();
  void LoadFighAttrData();
  void SavePlayer();
  // Takes the player's current attributes from the attribute source (when one is set) and writes them.
  void SaveFightAttrData();
  // The periodic save: the player row, then the fight attributes, in one transaction. A failure throws SqlError
  // and is remembered until a later save goes through.
  void SaveGameData();
  // Why the last periodic save failed, so progress is not reaching the disk; empty while saves go through.
  const std::string& SaveError() const { return _saveError; }
  // Periodic saves that failed since OpenDatabase, even when a later one went through.
  int FailedSaves() const { return _failedSaves; }
  void ClearFightSkillData();
  void ClearFightAttrData();
  // Stores the run's skills (type and level of each; keys are ignored): one row per kind is updated or added,
  // rows of kinds no longer held stay. FightSkillDatas becomes the stored records in list order.
  void SaveFightSkills(std::span<const FightSkillData> skills);
  // Updates the row of the record's kind to its level (the record takes that row's key), or inserts it.
  void AddOrUpdateFightSkill(FightSkillData& record);
  // Adds a reached sub-level: 0 when added, -1 when that sub-level is already recorded (nothing changes then).
  int AddLevelProgress(tolvek::LevelProgress progress);
  // An innate bought: a new one is stored at its level, an owned one goes up one level.
  void AddOrUpdateInnate(const Innate& innate);
  // Replaces every entry of Innates with the record's id by the record.
  void UpdateInnate(const Innate& innate);
  std::optional<Innate> FindInnate(int32_t id) const;
  std::string GetGameDataSavePath() const;
  // Init, then takes the level position from the old game-data file when there is one and deletes the file. A
  // file that cannot be read (or names a sub-level the level table lacks) is logged and renamed to
  // tolvek_gamedata.bad, never deleted, and the game goes on with the saved position.
  void LoadGameData();
  // A new game: drops the five tables and runs Init.
  void Clear();
  // For a new game at a chosen place: deletes the old game-data file, whose position LoadGameData would otherwise
  // put over the new game's. Returns the position it held, or nothing when there was no file or one LoadGameData
  // will set aside as unreadable (left where it is). Throws std::runtime_error when the file cannot be deleted.
  std::optional<LegacyGameData> DiscardGameData();

  // Where SaveFightAttrData takes the player's live attributes from; the attribute owner sets it, typically
  //   [](FightAttrData& d) { d.UpdateFrom(GamePlayerAttr::Instance().BaseAttr()); }
  // Without a source the record is written as it is.
  using FightAttrSource = std::function<void(tolvek::FightAttrData&)>;
  void SetFightAttrSource(FightAttrSource source) { _fightAttrSource = std::move(source); }

 private:
  friend class Singleton<DataCtl>;
  DataCtl();
  ~DataCtl();

  // Keeps an unreadable game-data file beside the database under a name that is never read again.
  void SetAside(const std::string& path, const std::string& reason);

  FightAttrSource _fightAttrSource;
  std::string _saveError;
  int _failedSaves = 0;
  // The connection OpenDatabase made; the main scene's SqlManager shares it.
  std::unique_ptr<SqlManager> _database;
};

}  // namespace tolvek
