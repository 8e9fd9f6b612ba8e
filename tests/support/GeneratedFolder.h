#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tolvek::testsupport {

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A content generator's committed output against a fresh run's: the same files, byte for byte. `tool` names the
// generator in the messages, so a failure says what to rerun.
inline void ExpectSameFiles(const std::filesystem::path& committed, const std::filesystem::path& fresh,
                            const std::string& tool) {
  namespace fs = std::filesystem;
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(committed)) {
    ++files;
    const fs::path made = fresh / entry.path().filename();
    ASSERT_TRUE(fs::exists(made)) << entry.path().filename() << " is committed but " << tool << " no longer makes it";
    EXPECT_TRUE(ReadFile(made) == ReadFile(entry.path()))
        << entry.path().filename() << " differs from a fresh run; rerun " << tool << " and commit its output";
  }
  const auto made = static_cast<size_t>(std::distance(fs::directory_iterator(fresh), fs::directory_iterator()));
  EXPECT_EQ(made, files) << tool << " writes files that are not committed";
}

}  // namespace tolvek::testsupport
