/*
 * Shared helpers for the level tests: they read files from the source tree, load the base tuning
 * into the ConfigCtl singleton, and give a test a scratch folder and a recording log. The folder
 * and the log are bound to scope: their constructors set things up and their destructors undo it,
 * so a test holds them as locals or fixture members.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "game/data/ConfigCtl.h"

namespace tolvek::leveltest {

inline std::string ReadSourceFile(const std::string& relative) {
  std::ifstream in(std::string(TOLVEK_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The shipped tuning, so the tests walk the level chain the game really has.
inline void LoadShippedConfig() {
  ConfigLoadResult r =
      ConfigCtl::Instance().LoadFromText(ReadSourceFile("content/config/c_base.json"), "content/config/c_base.json");
  // ASSERT leaves only this function, so a calling test runs on after a failed load unless it
  // checks for a fatal failure itself.
  ASSERT_TRUE(r.Ok()) << r.Error->Message();
}

// A content folder of one test.
class TempContent {
 public:
  explicit TempContent(const std::string& tag)
      : _dir(std::filesystem::temp_directory_path() / ("tolvek_level_" + tag + "_" + std::to_string(::getpid()))) {
    // A process id can come round again, so a folder left by an earlier run is emptied first.
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
  }
  ~TempContent() { std::filesystem::remove_all(_dir); }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  void Write(const std::string& relative, std::string_view text) const {
    std::filesystem::create_directories((_dir / relative).parent_path());
    std::ofstream(_dir / relative, std::ios::binary) << text;
  }
  std::string Path() const { return _dir.string(); }

 private:
  std::filesystem::path _dir;
};

// Keeps provoked errors off the test output and lets a test look at them.
class QuietLog {
 public:
  QuietLog() {
    engine::Log::SetQuiet(true);
    // The sink holds this, so the destructor has to take it out before Lines is gone. A line is
    // kept as the level character, a space and the message.
    engine::Log::SetSink(
        [this](char level, std::string_view m) { Lines.push_back(std::string(1, level) + " " + std::string(m)); });
  }
  ~QuietLog() {
    engine::Log::SetSink(nullptr);
    engine::Log::SetQuiet(false);
  }
  bool Contains(std::string_view text) const {
    for (const auto& l : Lines) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> Lines;
};

}  // namespace tolvek::leveltest
