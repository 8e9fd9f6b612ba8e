#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/render/gl/RgbaImage.h"

namespace fs = std::filesystem;

// The real game in a window (the tests run under a virtual display): the picture it draws after the start-up.
TEST(WindowedApp, TheFirstMapIsDrawnWithItsFloorAndTheHudsChineseText) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: the README's test command runs this under xvfb-run";
  fs::path dir = fs::temp_directory_path() / ("tolvek-windowed-app-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path shot = dir / "shot.png";
  const std::string cmd = std::string(TOLVEK_BINARY) + " --content-dir " + TOLVEK_SOURCE_DIR + "/content --data-dir " +
                          (dir / "data").string() + " --frames 300 --screenshot " + shot.string() + " > " +
                          (dir / "out.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(shot, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto img = engine::gl::RgbaImage::FromPng(bytes, shot.string(), &error);
  ASSERT_TRUE(img) << error;
  ASSERT_EQ(img->Width, 540);
  ASSERT_EQ(img->Height, 960);

  // The rows are stored top first. The camera looks at the player's start: the middle is the map's green floor.
  int green = 0, middle = 0;
  std::set<uint32_t> colours;
  for (int y = 380; y < 580; ++y) {
    for (int x = 170; x < 370; ++x) {
      const uint8_t* p = img->At(x, y);
      ++middle;
      green += p[1] > p[0] + 20 && p[1] > p[2] + 20;
      colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
  }
  EXPECT_GT(green, middle / 3) << "the floor where the camera looks";
  EXPECT_GT(colours.size(), 20u) << "a lit scene, not a flat fill";
  // The level name is white text in the top bar, centred.
  int white = 0;
  for (int y = 0; y < 70; ++y) {
    for (int x = 200; x < 340; ++x) {
      const uint8_t* p = img->At(x, y);
      white += p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
  }
  EXPECT_GT(white, 60) << "the HUD's level name";
  fs::remove_all(dir);
}

namespace {

// The notice panel spans the middle of the window, dark, with white text on it.
void ExpectNoticeDrawn(const fs::path& shot) {
  std::ifstream in(shot, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto img = engine::gl::RgbaImage::FromPng(bytes, shot.string(), &error);
  ASSERT_TRUE(img) << error;
  int dark = 0, white = 0, band = 0;
  for (int y = img->Height * 3 / 10 + 4; y < img->Height * 7 / 10 - 4; ++y) {
    for (int x = 0; x < img->Width; ++x) {
      const uint8_t* p = img->At(x, y);
      ++band;
      dark += p[0] < 40 && p[1] < 40 && p[2] < 40;
      white += p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
  }
  EXPECT_GT(dark, band / 2) << "the notice's panel";
  EXPECT_GT(white, 300) << "the notice's text";
}

}  // namespace

// What keeps the game from playing properly is shown in the window, not left to a log the player never reads.
TEST(WindowedApp, AMapThatDoesNotLoadOrASaveThatFailsIsShownInTheWindow) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: the README's test command runs this under xvfb-run";
  // Per process: other worktrees on the machine run this test too.
  const fs::path dir = fs::temp_directory_path() / ("tolvek-windowed-notice-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "shots");
  const std::string run = std::string(TOLVEK_BINARY) + " --frames 700 --screenshot ";

  // The first map missing from a copy of the content.
  const fs::path content = dir / "content";
  fs::copy(fs::path(TOLVEK_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
  fs::remove(content / "scenes" / "maps" / "map_1_1.json");
  std::string cmd = run + (dir / "shots" / "map.png").string() + " --content-dir " + content.string() + " --data-dir " +
                    (dir / "data").string() + " > /dev/null 2>&1";
  int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << cmd;
  ExpectNoticeDrawn(dir / "shots" / "map.png");

  // A data folder the game cannot write (as root, through an unprivileged user, whom its permissions bind).
  const fs::path data = dir / "data";
  fs::permissions(dir / "shots", fs::perms::all, fs::perm_options::add);
  for (const fs::path& p : {data, data / "tolvek.db"}) {
    fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  const std::string as = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  if (!as.empty() &&
      std::system((as + "test -x " + TOLVEK_BINARY + " -a -r " + TOLVEK_SOURCE_DIR + "/content/scenes/manifest.json")
                      .c_str()) != 0) {
    fs::remove_all(dir);
    GTEST_SKIP() << "running as root, and user nobody cannot reach the build to meet a folder it cannot write";
  }
  cmd = as + run + (dir / "shots" / "save.png").string() + " --content-dir " + TOLVEK_SOURCE_DIR +
        "/content --data-dir " + data.string() + " > /dev/null 2>&1";
  status = std::system(cmd.c_str());
  fs::permissions(data, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << cmd;
  ExpectNoticeDrawn(dir / "shots" / "save.png");
  fs::remove_all(dir);
}
