/*
 * Runs the configuration checker on documents written to a temporary directory and compares its
 * return code and both output streams word for word. A good document gives 0 and one row count per
 * table; a bad one gives 1, no counts and a single error line that names the file and the place.
 * The bad cases are made by damaging one field of a small valid document. The last test runs the
 * checker on the shipped file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/data/CheckConfig.h"
#include "tests/game/data/ConfigTestDocument.h"

namespace tolvek {
namespace {

class ConfigCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name is part of the path, so tests of this fixture do not write into one
    // another's directory.
    _dir = std::filesystem::temp_directory_path() /
           ("tolvek_check_config_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(_dir);
  }
  void TearDown() override { std::filesystem::remove_all(_dir); }

  std::string Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = _dir / name;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  std::filesystem::path _dir;
  std::ostringstream _out, _err;
};

TEST_F(ConfigCheckTest, PrintsEveryTablesRowCount) {
  const std::string file = Write("c_base.json", test::SmallConfigDocument().dump());
  EXPECT_EQ(RunCheckConfig(file, _out, _err), 0);
  EXPECT_EQ(_out.str(),
            "juese: 2\nguaiwu: 3\nxingxiang: 2\nbuff: 2\nskill: 5\nguanqia: 3\nprop: 2\ntalent: 3\ntalentCost: 3\n");
  EXPECT_EQ(_err.str(), "");
}

TEST_F(ConfigCheckTest, PrintsTheErrorAndFails) {
  nlohmann::json document = test::SmallConfigDocument();
  // Index 1 is the second row, which the message reports as "row 2 of 3" because it counts from 1.
  document["guanqia"][1].erase("map");
  const std::string file = Write("broken.json", document.dump());
  EXPECT_EQ(RunCheckConfig(file, _out, _err), 1);
  // Nothing is printed for the tables that were fine: counts appear only when the whole document
  // passes.
  EXPECT_EQ(_out.str(), "");
  EXPECT_EQ(_err.str(), file + ": table \"guanqia\", row 2 of 3, key \"map\": the key is missing\n");
}

TEST_F(ConfigCheckTest, RepeatedKeysFailNamingBothRows) {
  nlohmann::json document = test::SmallConfigDocument();
  // Gives the third row the same level as the second within skill type 6. The message points at
  // the later row and names both.
  document["skill"][2]["level"] = 1;
  const std::string file = Write("repeat.json", document.dump());
  EXPECT_EQ(RunCheckConfig(file, _out, _err), 1);
  EXPECT_EQ(_out.str(), "");
  EXPECT_EQ(_err.str(), file +
                            ": table \"skill\", row 3 of 5, key \"level\": skill type 6 level 1 is defined twice, "
                            "in rows 2 and 3\n");
}

TEST_F(ConfigCheckTest, MissingFileFails) {
  // The path is built but no file is written to it.
  const std::string file = (_dir / "absent.json").string();
  EXPECT_EQ(RunCheckConfig(file, _out, _err), 1);
  EXPECT_EQ(_err.str(), file + ": cannot be read\n");
}

TEST_F(ConfigCheckTest, ShippedDocumentChecksClean) {
  // The error text is added to the failure message, so a broken shipped file explains itself in
  // the test output.
  EXPECT_EQ(RunCheckConfig(std::string(TOLVEK_SOURCE_DIR) + "/" + kDefaultConfigFile, _out, _err), 0) << _err.str();
  EXPECT_NE(_out.str().find("talentCost: "), std::string::npos);
}

}  // namespace
}  // namespace tolvek
