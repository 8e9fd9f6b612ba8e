#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace tolvek::testsupport {

// Every line the engine logs while it lives, with its level ("I" or "E"); provoked errors stay off the test output.
class LogCapture {
 public:
  LogCapture() {
    engine::Log::SetQuiet(true);
    engine::Log::SetSink([this](char level, std::string_view message) {
      Lines.push_back(std::string(1, level) + " " + std::string(message));
    });
  }
  ~LogCapture() {
    engine::Log::SetSink(nullptr);
    engine::Log::SetQuiet(false);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  bool Contains(std::string_view text) const {
    for (const std::string& line : Lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Every line, one per row, for failure messages.
  std::string All() const {
    std::string out;
    for (const std::string& line : Lines) out += line + "\n";
    return out;
  }
  std::vector<std::string> Lines;
};

}  // namespace tolvek::testsupport
