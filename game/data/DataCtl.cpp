#include "game/data/DataCtl.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/data/ConfigCtl.h"
#include "game/data/DB.h"
#include "game/data/LegacyGameData.h"
#include "game/data/SqlDatabase.h"
#include "game/data/SqlError.h"
#include "game/data/SqlManager.h"

namespace tolvek {

namespace {

bool IsSkillKind(GameSkillType type) { return type > GameSkillType::Start && type < GameSkillType::End; }

// Runs `writes` as one transaction: a kill or a failing statement part-way leaves the save as it was before, never
// half old and half new. A savepoint, so it also nests inside a transaction already open.
template <class F>
void InOneTransaction(const std::string& name, F&& writes) {
  SqlDatabase& db = DB::Database();
  db.Execute(name + ": begin", "savepoint \"save\"");
  try {
    writes();
    db.Execute(name + ": commit", "release \"save\"");
  } catch (...) {
    try {
      db.Execute(name + ": roll back", "rollback to \"save\"");
      db.Execute(name + ": roll back", "release \"save\"");
    } catch (const SqlError&) {
      // The first failure is the one worth reporting; SQLite drops the transaction itself when it cannot go on.
    }
    throw;
  }
}

}  // namespace

DataCtl::DataCtl() = default;
DataCtl::~DataCtl() = default;

std::string DataCtl::OpenDatabase(const std::string& dataDir) {
  DataCtl& self = Instance();
  CloseDatabase();
  self._saveError.clear();
  self._failedSaves = 0;
  auto manager = std::make_unique<SqlManager>();
  try {
    manager->Open(dataDir);
  } catch (const SqlError& e) {
    return e.what();
  }
  self._database = std::move(manager);
  DB::Init(self._database.get());
  return "";
}

void DataCtl::CloseDatabase() {
  DataCtl& self = Instance();
  if (!self._database) return;
  if (DB::Manager() == self._database.get()) DB::Init(nullptr);
  self._database.reset();
}

void DataCtl::Init() {
  DB::CreateTable<tolvek::Player>();
  DB::CreateTable<Innate>();
  DB::CreateTable<tolvek::FightAttrData>();
  DB::CreateTable<tolvek::LevelProgress>();
  DB::CreateTable<FightSkillData>();

  LoadPlayer();
  if (!Player) {
    tolvek::Player fresh;
    DB::Insert(fresh);
    // A table emptied by hand keeps its key sequence, so the new row may get another key; the game only ever
    // looks for key 1, and a player under any other would be missed, and made again, on every start.
    if (fresh.Id != C_PLAYER_ID) {
      const SqlValue keys[] = {int64_t{C_PLAYER_ID}, int64_t{fresh.Id}};
      DB::Database().Execute("rekey Player", "update \"Player\" set \"Id\" = ? where \"Id\" = ?", keys);
    }
    LoadPlayer();
    if (!Player) {
      throw SqlError::Make(
          SqlError::Kind::Damaged, "insert Player",
          "table \"Player\" has no row with key " + std::to_string(C_PLAYER_ID) + " even after a new one was inserted");
    }
  }
  LoadFighAttrData();
  if (!FightAttrData) {
    tolvek::FightAttrData fresh;
    DB::Insert(fresh);
    LoadFighAttrData();
  }

  FightSkillDatas.clear();
  const std::vector<FightSkillData> skills = DB::Table<FightSkillData>();
  for (size_t i = 0; i < skills.size(); ++i) {
    // A kind the game does not know cannot be rebuilt into a skill; leave the row in the table, out of the run.
    if (!IsSkillKind(skills[i].Type)) {
      engine::Log::Error("save database: table \"FightSkillData\", row " + std::to_string(i + 1) +
                         ", column \"Type\": " + std::to_string(static_cast<int32_t>(skills[i].Type)) +
                         " is not a skill kind; the row is not loaded");
      continue;
    }
    FightSkillDatas.push_back(skills[i]);
  }
  Innates = DB::Table<Innate>();
  LevelProgress = DB::Table<tolvek::LevelProgress>();
}

void DataCtl::LoadPlayer() {
  std::vector<tolvek::Player> rows = DB::Table<tolvek::Player>({DB::Where(&tolvek::Player::Id, C_PLAYER_ID)});
  Player.reset();
  if (!rows.empty()) Player = rows.front();
}

void DataCtl::LoadFighAttrData() {
  bool exists = false;
  tolvek::FightAttrData first =
      DB::QueryFirstRecord<tolvek::FightAttrData>(exists, "select * from \"FightAttrData\" order by rowid limit 1");
  FightAttrData.reset();
  if (exists) FightAttrData = first;
}

void DataCtl::SavePlayer() {
  if (Player) DB::Update(*Player);
}

void DataCtl::SaveFightAttrData() {
  if (!FightAttrData) return;
  if (_fightAttrSource) _fightAttrSource(*FightAttrData);
  DB::Update(*FightAttrData);
}

void DataCtl::SaveGameData() {
  try {
    InOneTransaction("save game", [this] {
      SavePlayer();
      SaveFightAttrData();
    });
  } catch (const std::exception& e) {
    _saveError = e.what();
    ++_failedSaves;
    throw;
  }
  _saveError.clear();
}

void DataCtl::ClearFightSkillData() {
  FightSkillDatas.clear();
  DB::TruncateTable<FightSkillData>();
}

void DataCtl::ClearFightAttrData() {
  if (FightAttrData) FightAttrData->Reset();
  DB::TruncateTable<tolvek::FightAttrData>();
}

void DataCtl::SaveFightSkills(std::span<const FightSkillData> skills) {
  std::vector<FightSkillData> stored;
  // The run's skills are saved together or not at all.
  InOneTransaction("save fight skills", [&] {
    for (const FightSkillData& skill : skills) {
      FightSkillData record;
      record.Type = skill.Type;
      record.Level = skill.Level;
      AddOrUpdateFightSkill(record);
      stored.push_back(record);
    }
  });
  FightSkillDatas = std::move(stored);
}

void DataCtl::AddOrUpdateFightSkill(FightSkillData& record) {
  const std::vector<FightSkillData> rows = DB::Table<FightSkillData>({DB::Where(&FightSkillData::Type, record.Type)});
  if (!rows.empty()) {
    record.PlayerId = rows.front().PlayerId;
    DB::Update(record);
  } else {
    DB::Insert(record);
  }
}

int DataCtl::AddLevelProgress(tolvek::LevelProgress progress) {
  const std::vector<tolvek::LevelProgress> rows =
      DB::Table<tolvek::LevelProgress>({DB::Where(&tolvek::LevelProgress::LevelId, progress.LevelId),
                                        DB::Where(&tolvek::LevelProgress::SubLevelId, progress.SubLevelId)});
  if (!rows.empty()) return -1;
  DB::Insert(progress);
  LevelProgress.push_back(progress);
  return 0;
}

void DataCtl::AddOrUpdateInnate(const Innate& innate) {
  std::vector<Innate> rows = DB::Table<Innate>({DB::Where(&Innate::Id, innate.Id)});
  if (!rows.empty()) {
    Innate& owned = rows.front();
    owned.Level += 1;
    DB::Update(owned);
    UpdateInnate(owned);
    return;
  }
  Innate record = innate;
  DB::Insert(record);
  Innates.push_back(record);
}

void DataCtl::UpdateInnate(const Innate& innate) {
  bool replaced = false;
  for (Innate& entry : Innates) {
    if (entry.Id == innate.Id) {
      entry = innate;
      replaced = true;
    }
  }
  // The table and the list agree after Init; should they not, the list must not lose what the table holds.
  if (!replaced) Innates.push_back(innate);
}

std::optional<Innate> DataCtl::FindInnate(int32_t id) const {
  for (const Innate& entry : Innates) {
    if (entry.Id == id) return entry;
  }
  return std::nullopt;
}

std::string DataCtl::GetGameDataSavePath() const {
  return engine::Engine::Current().DataDir() + "/" + C_GAME_DATA_FILE;
}

void DataCtl::LoadGameData() {
  Init();
  const std::string path = GetGameDataSavePath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;

  std::string error;
  const std::optional<LegacyGameData> read = LegacyGameData::ReadFile(path, error);
  if (!read) {
    SetAside(path, error);
    return;
  }
  const LegacyGameData& data = *read;
  // The position is used without a test when the level loads, so one the level table lacks must not get in.
  if (ConfigCtl::Instance().FindLevelConfig(data.LevelId, data.SubLevelId) == nullptr) {
    SetAside(path, "it names level " + std::to_string(data.LevelId) + ", sub-level " + std::to_string(data.SubLevelId) +
                       ", which the level table lacks");
    return;
  }
  Player->LastLevelId = data.LevelId;
  Player->LastSubLevelId = data.SubLevelId;
  SavePlayer();
  // Deleted only once the position is safely in the database.
  std::filesystem::remove(path, ec);
  if (ec) {
    engine::Log::Error("game-data file \"" + path + "\": its level position was saved but the file cannot be " +
                       "deleted: " + ec.message());
    return;
  }
  engine::Log::Info("game-data file \"" + path + "\": took level " + std::to_string(data.LevelId) + ", sub-level " +
                    std::to_string(data.SubLevelId) + " and deleted the file");
}

std::optional<LegacyGameData> DataCtl::DiscardGameData() {
  const std::string path = GetGameDataSavePath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  std::string error;
  std::optional<LegacyGameData> read = LegacyGameData::ReadFile(path, error);
  // What LoadGameData would not take it leaves for LoadGameData to set aside, with its reason.
  if (!read || ConfigCtl::Instance().FindLevelConfig(read->LevelId, read->SubLevelId) == nullptr) return std::nullopt;
  if (!std::filesystem::remove(path, ec) && ec) {
    throw std::runtime_error("game-data file \"" + path + "\" cannot be deleted (" + ec.message() +
                             "), and the next start would take its position over the new game's");
  }
  return read;
}

void DataCtl::SetAside(const std::string& path, const std::string& reason) {
  std::error_code ec;
  std::string target = path + ".bad";
  // An older file set aside is kept too.
  for (int n = 2; std::filesystem::exists(target, ec) && n <= 100; ++n) target = path + ".bad." + std::to_string(n);
  if (std::filesystem::exists(target, ec)) {
    engine::Log::Error("game-data file \"" + path + "\" cannot be read (" + reason +
                       "); there is no free name to set it aside, it stays where it is");
    return;
  }
  std::filesystem::rename(path, target, ec);
  if (ec) {
    engine::Log::Error("game-data file \"" + path + "\" cannot be read (" + reason +
                       ") and cannot be set aside: " + ec.message());
    return;
  }
  engine::Log::Error("game-data file \"" + path + "\" cannot be read (" + reason + "); kept as \"" + target +
                     "\", the saved position is used");
}

void DataCtl::Clear() {
  DB::DropTable<tolvek::Player>();
  DB::DropTable<Innate>();
  DB::DropTable<tolvek::FightAttrData>();
  DB::DropTable<FightSkillData>();
  DB::DropTable<tolvek::LevelProgress>();
  Init();
}

}  // namespace tolvek
