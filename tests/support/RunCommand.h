#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace tolvek::testsupport {

// What a command run by a test printed (standard error and standard output together) and how it ended.
struct Outcome {
  int exitCode = -1;  // -1 when it did not exit normally (a signal, or the command could not start)
  std::string output;
};

inline Outcome RunCommand(const std::string& command) {
  std::string cmd = command + " 2>&1";
  Outcome r;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.output.append(buf.data(), n);
  int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

#ifdef TOLVEK_BINARY
// The game's own executable with `args`.
inline Outcome RunGame(const std::string& args) { return RunCommand(std::string(TOLVEK_BINARY) + " " + args); }
#endif

}  // namespace tolvek::testsupport
