/*
 * Sends each Info or Error line to standard error, the open file and the sink, in that order,
 * under settings shared by the whole process.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {

struct LogState {
  std::FILE* file = nullptr;
  Log::Sink sink;
  bool quiet = false;
};

// Built on first use, so logging already works from another file's static initialiser.
LogState& State() {
  static LogState state;
  return state;
}

void Write(char level, std::string_view message) {
  LogState& s = State();
  if (!s.quiet) {
    // A string_view need not end in a zero byte, so its length goes along as the precision.
    std::fprintf(stderr, "[%c] %.*s\n", level, static_cast<int>(message.size()), message.data());
  }
  if (s.file) {
    std::fprintf(s.file, "[%c] %.*s\n", level, static_cast<int>(message.size()), message.data());
    std::fflush(s.file);
  }
  if (s.sink) s.sink(level, message);
}

}  // namespace

void Log::Info(std::string_view message) { Write('I', message); }
void Log::Error(std::string_view message) { Write('E', message); }
void Log::Debug(std::string_view) {}

void Log::SetFile(const std::string& path) {
  LogState& s = State();
  if (s.file) std::fclose(s.file);
  // If opening fails the pointer is null and Write skips the file.
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Log::SetSink(Sink sink) { State().sink = std::move(sink); }
void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

}  // namespace engine
