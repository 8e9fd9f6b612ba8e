#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/core/EventManager.h"
#include "game/data/ConfigCtl.h"
#include "game/data/DataCtl.h"
#include "tests/game/data/ConfigTestDocument.h"

namespace tolvek::actortest {

// The small test document with the given innates (talent rows) in place of its own; base HP 1000, ATK 100.
inline void LoadConfigWithInnates(const std::vector<nlohmann::json>& talents) {
  nlohmann::json doc = test::SmallConfigDocument();
  doc["talent"] = nlohmann::json::array();
  for (const auto& t : talents) doc["talent"].push_back(t);
  ConfigLoadResult r = ConfigCtl::Instance().LoadFromText(doc.dump(), "test_innates.json");
  ASSERT_TRUE(r.Ok()) << r.Error->Message();
}

// One talent row; vType 1 is Fixed, 2 Percent (basics and promote then in percent).
inline nlohmann::json Talent(int id, int vType, float basics, float promote, int buff = 0) {
  return {{"id", id},           {"name", "t"},       {"describe", "{0}"}, {"upperLimit", 10},
          {"colour", 1},        {"icon", "innate"},  {"type", vType},     {"basics", basics},
          {"promote", promote}, {"probability", 10}, {"buff", buff}};
}

// A save database of its own, opened and initialised (player and fight rows made), closed afterwards.
class SaveStore {
 public:
  SaveStore() : _dir(std::filesystem::temp_directory_path() / ("tolvek_actors_db_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    std::string err = DataCtl::OpenDatabase(_dir.string());
    EXPECT_EQ(err, "");
    DataCtl::Instance().Init();
  }
  ~SaveStore() {
    DataCtl::CloseDatabase();
    std::filesystem::remove_all(_dir);
  }
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

 private:
  std::filesystem::path _dir;
};

// Leaves the save data's in-memory records and the bus as a fresh start has them.
inline void ClearPlayerData() {
  DataCtl& d = DataCtl::Instance();
  d.Innates.clear();
  d.FightSkillDatas.clear();
  d.FightAttrData.reset();
  EventManager::Clear();
}

}  // namespace tolvek::actortest
