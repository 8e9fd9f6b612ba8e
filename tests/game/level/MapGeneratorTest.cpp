#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "LevelTestSupport.h"
#include "tests/support/GeneratedFolder.h"

namespace {

namespace fs = std::filesystem;

// The committed maps are the generator's output: a layout change that was not regenerated (or a hand edit that the
// next run would lose) shows here.
TEST(MapGeneratorTest, AFreshRunReproducesTheCommittedMapsByteForByte) {
  if (std::system("python3 -c pass > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  tolvek::leveltest::TempContent out("gen");
  const std::string src = TOLVEK_SOURCE_DIR;
  const std::string cmd = "python3 " + src + "/tools/gen_maps.py --out " + out.Path() + " > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  const fs::path committed = fs::path(src) / "content/scenes/maps";
  tolvek::testsupport::ExpectSameFiles(committed, out.Path(), "tools/gen_maps.py");
}

}  // namespace
