#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/LogCapture.h"

namespace tolvek::testing {

// A folder of its own for one test: content files written by the test, or the data folder of a run.
class TempDir {
 public:
  explicit TempDir(const std::string& tag)
      : _dir(std::filesystem::temp_directory_path() / ("tolvek_core_" + tag + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
  }
  ~TempDir() { std::filesystem::remove_all(_dir); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  void Write(const std::string& relative, std::string_view text) const {
    std::filesystem::create_directories((_dir / relative).parent_path());
    std::ofstream(_dir / relative) << text;
  }
  std::string Path() const { return _dir.string(); }

 private:
  std::filesystem::path _dir;
};

using testsupport::LogCapture;

// Steps `engine` until `done` holds; the number of frames it took, or -1 when `limit` frames were not enough.
template <class F>
int StepUntil(engine::Engine& engine, F done, int limit = 600) {
  for (int frame = 0; frame < limit; ++frame) {
    if (done()) return frame;
    engine.Frame();
  }
  return done() ? limit : -1;
}

}  // namespace tolvek::testing
