#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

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

// Every interval digest a run printed (`--hash-every`), then its final one, in order: two runs that agree bit for
// bit give equal lists.
inline std::vector<std::string> Digests(const std::string& output) {
  std::vector<std::string> all;
  static const std::regex re("(digest at frame [0-9]+ \\([0-9.]+ s\\): [0-9a-f]{16}|state digest [0-9a-f]{16})");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), re); it != std::sregex_iterator(); ++it) {
    all.push_back((*it)[1].str());
  }
  return all;
}

#ifdef TOLVEK_BINARY
// The game's own executable with `args`.
inline Outcome RunGame(const std::string& args) { return RunCommand(std::string(TOLVEK_BINARY) + " " + args); }
#endif

}  // namespace tolvek::testsupport
