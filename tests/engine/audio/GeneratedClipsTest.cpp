/*
 * Holds the audio clips in the source tree against the generator that writes them. One test reads
 * the shipped manifest and decodes the clips it lists, another runs the generator as a child
 * process into a scratch folder and compares that folder with the shipped one, and the last
 * expects a failing exit status when the manifest's path is blocked. Scratch folder names carry
 * the process id, so test processes running side by side do not share one.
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

#include "engine/audio/AudioClip.h"
#include "tests/support/GeneratedFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

const fs::path kShipped = fs::path(TOLVEK_SOURCE_DIR) / "content" / "audio";

TEST(GeneratedClips, EveryClipTheGamePlaysShipsUnderTheAudioLabelAndDecodes) {
  const std::set<std::string> names = {"beici",       "duyao",    "fuji",     "leitingyiji", "putonggongji",
                                       "yinshen",     "fenshen",  "gongjian", "huoqiu",      "huoqiu_jizhong",
                                       "tieqi",       "jiaobu",   "fuhuo",    "shengji",     "xinyouxi",
                                       "youxijieshu", "baoxiang", "putong",   "boss"};
  auto manifest = nlohmann::json::parse(tolvek::testsupport::ReadFile(kShipped / "manifest.json"));
  std::set<std::string> listed;
  for (const auto& e : manifest) {
    std::string key = e.at("key");
    listed.insert(key);
    EXPECT_EQ(e.at("kind"), "audio") << key;
    EXPECT_EQ(e.at("labels"), nlohmann::json::array({"audio"})) << key;
    std::string bytes = tolvek::testsupport::ReadFile(kShipped / e.at("path").get<std::string>());
    std::string error;
    auto clip = AudioClip::FromWav(key, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, key, &error);
    // Ends the test instead of going on, because the lines below dereference the clip.
    ASSERT_TRUE(clip) << error;
    EXPECT_GT(clip->Duration(), 0.05) << key;
    int peak = 0;
    // Widened to int before abs, so a sample of -32768 gives 32768, which int16_t cannot hold.
    for (int16_t s : clip->Samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 10000) << key << " is (nearly) silent";
  }
  // Comparing the whole sets catches an extra clip as well as a missing one.
  EXPECT_EQ(listed, names);
}

TEST(GeneratedClips, TheGeneratorReproducesTheShippedFilesByteForByte) {
  fs::path out = fs::temp_directory_path() / ("tolvek_gen_audio_" + std::to_string(::getpid()));
  // Files left by an earlier process with the same id would otherwise join the comparison.
  fs::remove_all(out);
  std::string cmd = std::string("\"") + TOLVEK_GEN_AUDIO + "\" --out \"" + out.string() + "\" > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  tolvek::testsupport::ExpectSameFiles(kShipped, out, "gen_audio");
  fs::remove_all(out);
}

TEST(GeneratedClips, AManifestThatCannotBeWrittenFailsTheRun) {
  const fs::path out = fs::temp_directory_path() / ("tolvek_gen_audio_bad_" + std::to_string(::getpid()));
  fs::remove_all(out);
  fs::create_directories(out / "manifest.json");  // cannot be opened as a file
  std::string cmd = std::string("\"") + TOLVEK_GEN_AUDIO + "\" --out \"" + out.string() + "\" > /dev/null 2>&1";
  EXPECT_NE(std::system(cmd.c_str()), 0);
  fs::remove_all(out);
}

}  // namespace
}  // namespace engine
