/*
 * Checks the sprites under content/sprites against the tuning document and against the program
 * that TOLVEK_GEN_SPRITES names. One test compares the names in use with the manifest and decodes
 * each listed picture. Another runs the program into a temporary folder and compares the result
 * with the shipped files, so a change to c_base.json or to the program calls for shipping its new
 * output too. The last feeds it bad input and expects a failing exit status.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/render/gl/RgbaImage.h"
#include "tests/support/GeneratedFolder.h"

namespace engine::gl {
namespace {

namespace fs = std::filesystem;

const fs::path kSource(TOLVEK_SOURCE_DIR);
const fs::path kShipped = kSource / "content" / "sprites";

// Every sprite a screen, panel or the tuning document names must ship under the "ui" label as a readable picture
// with something on it.
TEST(GeneratedSprites, EverySpriteTheGameNamesShipsUnderTheUiLabel) {
  // These nine names are written here by hand; the rest are gathered from the config below.
  std::set<std::string> needed = {"youxi_75",  "youxi_79",  "youxi_80",      "youxi_85",     "youxi_92",
                                  "youxi_107", "youxi_108", "joystick_base", "joystick_knob"};
  auto config = nlohmann::json::parse(tolvek::testsupport::ReadFile(kSource / "content" / "config" / "c_base.json"));
  // The assertion inside leaves only this lambda, so a missing table fails the test while the
  // other tables are still collected. Empty and non-string fields are skipped.
  auto collect = [&](const char* table, std::initializer_list<const char*> fields) {
    ASSERT_TRUE(config.contains(table)) << table;
    for (const auto& row : config[table]) {
      for (const char* f : fields) {
        if (row.contains(f) && row[f].is_string() && !row[f].get<std::string>().empty()) needed.insert(row[f]);
      }
    }
  };
  collect("skill", {"icon", "smallIcon"});
  collect("talent", {"icon"});
  collect("xingxiang", {"icon"});
  // Guards against a config that yields hardly anything: with nine fixed names, at least twelve
  // further distinct ones must come from the tables.
  ASSERT_GT(needed.size(), 20u);

  auto manifest = nlohmann::json::parse(tolvek::testsupport::ReadFile(kShipped / "manifest.json"));
  std::set<std::string> listed;
  for (const auto& e : manifest) {
    std::string key = e.at("key");
    listed.insert(key);
    EXPECT_EQ(e.at("kind"), "sprite") << key;
    EXPECT_EQ(e.at("labels"), nlohmann::json::array({"ui"})) << key;
    std::string bytes = tolvek::testsupport::ReadFile(kShipped / e.at("path").get<std::string>());
    std::string error;
    auto img = RgbaImage::FromPng({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, key, &error);
    ASSERT_TRUE(img) << error;
    int opaque = 0;
    // Starts at byte 3 and steps by 4 to visit just the alpha of each RGBA pixel, counting those
    // above 128.
    for (size_t i = 3; i < img->Pixels.size(); i += 4) opaque += img->Pixels[i] > 128;
    EXPECT_GT(opaque, 0) << key << " is empty";
  }
  // Checked in one direction only: a manifest entry that nothing here needs still passes.
  for (const auto& name : needed) EXPECT_TRUE(listed.count(name)) << "no sprite \"" << name << "\"";
}

TEST(GeneratedSprites, TheGeneratorReproducesTheShippedFilesByteForByte) {
  // The process id keeps parallel runs apart, and the removal clears what an earlier process with
  // the same id left.
  fs::path out = fs::temp_directory_path() / ("tolvek_gen_sprites_" + std::to_string(::getpid()));
  fs::remove_all(out);
  std::string cmd = std::string("\"") + TOLVEK_GEN_SPRITES + "\" --config \"" +
                    (kSource / "content" / "config" / "c_base.json").string() + "\" --out \"" + out.string() +
                    "\" > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  tolvek::testsupport::ExpectSameFiles(kShipped, out, "gen_sprites");
  fs::remove_all(out);
}

// Sprite names come from the tuning document and become file names and manifest keys.
TEST(GeneratedSprites, ABadNameOrAnUnwritableManifestFailsTheRun) {
  const fs::path dir = fs::temp_directory_path() / ("tolvek_gen_sprites_bad_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "out");
  auto run = [&](const std::string& config) {
    // The temporary stream closes at the end of this statement, so the config is complete on disk
    // before the command reads it.
    std::ofstream(dir / "c_base.json") << config;
    std::string cmd = std::string("\"") + TOLVEK_GEN_SPRITES + "\" --config \"" + (dir / "c_base.json").string() +
                      "\" --out \"" + (dir / "out").string() + "\" > /dev/null 2> \"" + (dir / "err.txt").string() +
                      "\"";
    return std::system(cmd.c_str());
  };
  // Row 0 is well formed and row 1 is not, so the message checked below must count rows from zero.
  EXPECT_NE(run(R"({"skill": [{"icon": "skill_1"}, {"icon": "../escaped"}]})"), 0);
  EXPECT_FALSE(fs::exists(dir / "escaped.png")) << "a name wrote outside the output folder";
  const std::string err = tolvek::testsupport::ReadFile(dir / "err.txt");
  EXPECT_NE(err.find("c_base.json: table \"skill\", row 1, field \"icon\""), std::string::npos) << err;
  EXPECT_NE(run(R"({"talent": [{"icon": "a\"b"}]})"), 0) << "a quote would break the manifest";

  fs::remove_all(dir / "out");
  // A folder takes the manifest's name, which makes opening it for writing fail whatever the
  // user's permissions.
  fs::create_directories(dir / "out" / "manifest.json");  // cannot be opened as a file
  EXPECT_NE(run("{}"), 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine::gl
