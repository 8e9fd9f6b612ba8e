#pragma once

#include <iosfwd>
#include <string>

namespace tolvek {

inline constexpr const char* kDefaultConfigFile = "content/config/c_base.json";

// `tolvek check-config [FILE]`: reads a configuration document as the game does and prints the row count of every
// table, or the error naming table, row and key. Returns the process exit code: 0 when it reads cleanly, else 1.
int RunCheckConfig(const std::string& file = kDefaultConfigFile);
int RunCheckConfig(const std::string& file, std::ostream& out, std::ostream& err);

}  // namespace tolvek
