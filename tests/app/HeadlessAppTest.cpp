#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int exitCode = -1;
  std::string output;  // standard error and standard output together
};

Outcome RunTolvek(const std::string& args) {
  std::string cmd = std::string(TOLVEK_BINARY) + " " + args + " 2>&1";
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

std::string Digest(const std::string& output) {
  std::smatch m;
  static const std::regex re("state digest ([0-9a-f]{16})");
  return std::regex_search(output, m, re) ? m[1].str() : std::string();
}

class HeadlessAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("tolvek-app-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Args(const std::string& extra, const std::string& sub = "a") {
    return "--headless --content-dir " + std::string(TOLVEK_SOURCE_DIR) + "/content --data-dir " +
           (dir / sub).string() + " " + extra;
  }
  fs::path dir;
};

}  // namespace

TEST_F(HeadlessAppTest, SixHundredFramesRunAndExitZeroInAFreshDataFolder) {
  Outcome r = RunTolvek(Args("--frames 600"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("headless run: 600 frames"), std::string::npos) << r.output;
  EXPECT_TRUE(fs::exists(dir / "a" / "tolvek.log"));
}

TEST_F(HeadlessAppTest, SameSeedRepeatsTheRun) {
  Outcome a = RunTolvek(Args("--frames 300 --seed 7", "a"));
  Outcome b = RunTolvek(Args("--frames 300 --seed 7", "b"));
  ASSERT_EQ(a.exitCode, 0) << a.output;
  ASSERT_EQ(b.exitCode, 0) << b.output;
  ASSERT_FALSE(Digest(a.output).empty()) << a.output;
  EXPECT_EQ(Digest(a.output), Digest(b.output));
  Outcome c = RunTolvek(Args("--frames 300 --seed 8", "c"));
  ASSERT_EQ(c.exitCode, 0) << c.output;
  EXPECT_NE(Digest(a.output), Digest(c.output)) << "the seed must reach the random generator";
}

TEST_F(HeadlessAppTest, BadCommandLinesAreRefused) {
  for (const char* args : {"--headless", "--window 12", "--frames -3", "--dt 0"}) {
    SCOPED_TRACE(args);
    Outcome r = RunTolvek(std::string(args) + " --data-dir " + (dir / "x").string());
    EXPECT_NE(r.exitCode, 0) << r.output;
  }
}
