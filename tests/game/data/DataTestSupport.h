#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/data/DB.h"
#include "game/data/SqlManager.h"
#include "tests/support/LogCapture.h"

namespace tolvek::test {

// A fresh data folder per test, removed afterwards.
inline std::filesystem::path MakeTempDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name =
      std::string("tolvek_data_") + info->test_suite_name() + "_" + info->name() + "_" + std::to_string(::getpid());
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(dir);
  return dir;
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

using testsupport::LogCapture;

// An engine whose data folder is a fresh temporary folder, and the save database opened in it. Start() opens
// (or reopens, as a new app start does) the database and hands it to DB.
class SaveStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = MakeTempDir();
    _engine = std::make_unique<engine::Engine>(engine::EngineConfig{1, "content", _dir.string(), 1.f / 60.f});
  }
  void TearDown() override {
    DB::Init(nullptr);
    _manager.reset();
    _engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }

  // A new app start on the same data folder.
  void Start() {
    DB::Init(nullptr);
    _manager = std::make_unique<SqlManager>();
    _manager->Open(_dir);
    DB::Init(_manager.get());
  }

  std::filesystem::path DbPath() const { return _dir / SqlManager::C_DATABASE_FILE; }

  LogCapture _log;
  std::filesystem::path _dir;
  std::unique_ptr<engine::Engine> _engine;
  std::unique_ptr<SqlManager> _manager;
};

}  // namespace tolvek::test
