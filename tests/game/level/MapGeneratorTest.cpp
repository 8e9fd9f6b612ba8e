#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "LevelTestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The committed maps are the generator's output: a layout change that was not regenerated (or a hand edit that the
// next run would lose) shows here.
TEST(MapGeneratorTest, AFreshRunReproducesTheCommittedMapsByteForByte) {
  if (std::system("python3 -c pass > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  tolvek::leveltest::TempContent out("gen");
  const std::string src = TOLVEK_SOURCE_DIR;
  const std::string cmd = "python3 " + src + "/tools/gen_maps.py --out " + out.Path() + " > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  const fs::path committed = fs::path(src) / "content/scenes/maps";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(committed)) {
    const fs::path fresh = fs::path(out.Path()) / entry.path().filename();
    ASSERT_TRUE(fs::exists(fresh)) << entry.path().filename() << " is committed but no longer generated";
    EXPECT_EQ(Slurp(fresh), Slurp(entry.path())) << entry.path().filename() << " differs from a fresh run";
    ++files;
  }
  int generated = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out.Path())) ++generated;
  EXPECT_EQ(generated, files) << "the generator writes files that are not committed";
}

}  // namespace
