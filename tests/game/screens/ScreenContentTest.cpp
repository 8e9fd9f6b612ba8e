/*
 * Checks that CheckContent reports a screen layout that the manifest lacks or that cannot be
 * parsed. A temporary content folder is filled from the shipped screens and checked three times:
 * complete, with one manifest entry removed, and with one file cut short. Only problems containing
 * a given text are counted, so other findings do not disturb the result.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "game/app/CheckContent.h"
#include "game/screens/ScreenKeys.h"
#include "tests/game/level/LevelTestSupport.h"

namespace tolvek {
namespace {

// Each comparison adds 0 or 1, so a problem counts once however often the text occurs in it.
int ProblemsNaming(const ContentCheckResult& r, const std::string& text) {
  int n = 0;
  for (const std::string& p : r.Problems) n += p.find(text) != std::string::npos;
  return n;
}

TEST(ScreenContentTest, EveryScreenKeyTheGameOpensNeedsALayout) {
  leveltest::QuietLog log;
  leveltest::TempContent content("screens");
  content.Write("config/c_base.json", leveltest::ReadSourceFile("content/config/c_base.json"));
  content.Write("config/manifest.json", R"([{"key": "c_base", "kind": "json", "path": "c_base.json"}])");
  nlohmann::json manifest = nlohmann::json::parse(leveltest::ReadSourceFile("content/screens/manifest.json"));
  nlohmann::json kept = nlohmann::json::array();
  for (const auto& entry : manifest) {
    std::string path = entry["path"];
    content.Write("screens/" + path, leveltest::ReadSourceFile("content/screens/" + path));
    // The layout file itself is still written; only its manifest entry is left out of the reduced
    // list.
    if (entry["key"] != "p_pass_game") kept.push_back(entry);
  }
  content.Write("screens/manifest.json", manifest.dump());
  ContentCheckResult whole = CheckContent(content.Path());
  EXPECT_EQ(ProblemsNaming(whole, "screen layout"), 0);

  content.Write("screens/manifest.json", kept.dump());
  ContentCheckResult missing = CheckContent(content.Path());
  EXPECT_EQ(ProblemsNaming(missing, "screen layout"), 1);
  EXPECT_EQ(ProblemsNaming(missing, "no screen layout \"p_pass_game\""), 1);
  EXPECT_FALSE(missing.Ok());

  // A layout that is there but does not load is a problem too.
  content.Write("screens/manifest.json", manifest.dump());
  // The full manifest is back, so this cut-off JSON is the one defect left.
  content.Write("screens/p_mission_failed.json", "{\"root\": ");
  ContentCheckResult broken = CheckContent(content.Path());
  EXPECT_EQ(ProblemsNaming(broken, "the screen layout \"p_mission_failed\" does not load"), 1);
}

}  // namespace
}  // namespace tolvek
