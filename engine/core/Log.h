#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The engine's log. Info and Error go to standard error and, once a file is opened, to that file too; Debug is
// dropped so that chatty diagnostics cost nothing in a shipped build.
class Log {
 public:
  static void Info(std::string_view message);
  static void Error(std::string_view message);
  static void Debug(std::string_view message);

  // Also append every written line to this file (the data folder's log). An empty path closes it.
  static void SetFile(const std::string& path);
  // Tests watch what is logged; the sink sees every written line with its level ("I" or "E").
  using Sink = std::function<void(char level, std::string_view message)>;
  static void SetSink(Sink sink);
  // Silences standard error (tests that provoke errors on purpose keep their output readable).
  static void SetQuiet(bool quiet);
};

}  // namespace engine
