/*
 * Runs whole headless games to check how adverts end under the advert options. The fixture listens
 * for the completed and skipped events and notes each as "number placement"; the tests show an
 * advert, step frames by hand and compare these notes, the log or the pages found. One test starts
 * the built binary instead, to see its exit code.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ads/AdShowResult.h"
#include "engine/core/Engine.h"
#include "game/app/GameApp.h"
#include "game/core/EventManager.h"
#include "game/screens/ADTestPage.h"
#include "game/screens/AdManager.h"
#include "game/screens/AdResult.h"
#include "tests/support/LogCapture.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

// A whole game run in this process, headless, with the advert options of the command line.
class AdRunTest : public ::testing::Test {
 protected:
  testsupport::LogCapture log;
  // The process id keeps test processes running side by side out of each other's saves.
  fs::path dir = fs::temp_directory_path() / ("tolvek_adrun_" + std::to_string(::getpid()));
  std::vector<std::string> events;
  // Its address identifies the fixture's listeners; the value is not used.
  int token = 0;

  void SetUp() override {
    fs::remove_all(dir);
    EventManager::Clear();
    for (GameEvent e : {GameEvent::AdSomeoneCompleted, GameEvent::AdSomeoneSkipped}) {
      EventManager::AddListener(e, &token, [this, e](const EventParams& p) {
        events.push_back(std::to_string(static_cast<int>(e)) + " " + p.Value<AdResult>().plancement.Name);
      });
    }
  }
  void TearDown() override {
    EventManager::Clear();
    // The AdManager singleton outlives the test, so debug adverts must not carry over into the
    // next one.
    AdManager::Instance().SetDebugAds(false);
    fs::remove_all(dir);
  }
  GameOptions Options() const {
    GameOptions o;
    o.headless = true;
    o.frames = 1;
    o.dataDir = (dir / "data").string();
    o.contentDir = std::string(TOLVEK_SOURCE_DIR) + "/content";
    return o;
  }
  // Steps until the placement is ready; false when it never is within `limit` frames.
  static bool WaitReady(GameApp& game, const std::string& id, int limit = 300) {
    // Asks before stepping, so a placement that is already ready costs no frame.
    for (int i = 0; i < limit; ++i) {
      if (AdManager::Instance().IsReady(id)) return true;
      game.Engine().Frame();
    }
    return false;
  }
};

TEST_F(AdRunTest, ScriptedOutcomesEndTheRunsAdvertsInOrderThenTheyAreWatched) {
  GameOptions o = Options();
  o.adOutcomes = {engine::AdShowResult::Skipped, engine::AdShowResult::Failed};
  GameApp game(o);
  ASSERT_TRUE(game.Init());
  // Skipped gives 102, Failed gives no event, and the third advert, past the end of the script,
  // completes with 101.
  const std::vector<std::string> expected = {"102 AD_REROLL_SKILL", "", "101 AD_REROLL_SKILL"};
  for (const std::string& want : expected) {
    SCOPED_TRACE(want);
    ASSERT_TRUE(WaitReady(game, AdManager::AD_REROLL_SKILL_ID)) << log.All();
    // Cleared for each advert, so the comparison below also catches a second or a late event.
    events.clear();
    AdManager::Instance().ShowAd(AdManager::AD_REROLL_SKILL_ID);
    for (int i = 0; i < 200; ++i) game.Engine().Frame();
    EXPECT_EQ(events, want.empty() ? std::vector<std::string>{} : std::vector<std::string>{want});
  }
  EXPECT_TRUE(log.Contains("E AdsDisError: ")) << "the failed advert is logged";
}

TEST_F(AdRunTest, NeverReadyKeepsEveryPlacementUnready) {
  GameOptions o = Options();
  o.adNeverReady = true;
  GameApp game(o);
  ASSERT_TRUE(game.Init());
  EXPECT_FALSE(WaitReady(game, AdManager::AD_PLAYER_RESUSCITATE_ID));
  // The wait above asks for one placement; the log covers the others too.
  EXPECT_FALSE(log.Contains("AD Ready: "));
}

TEST_F(AdRunTest, DebugAdsOpensTheTestPageAndANormalRunNever) {
  {
    GameApp game(Options());
    ASSERT_TRUE(game.Init());
    ASSERT_TRUE(WaitReady(game, AdManager::AD_BOOST_SKILL_ID));
    AdManager::Instance().ShowAd(AdManager::AD_BOOST_SKILL_ID);
    game.Engine().Frame();
    EXPECT_TRUE(game.Engine().FindObjectsOfType<ADTestPage>(true).empty());
  }
  EventManager::Clear();
  // The first game has ended with its block. Running SetUp again drops its save and puts back the
  // listeners that Clear removed.
  SetUp();
  GameOptions o = Options();
  o.debugAds = true;
  GameApp game(o);
  ASSERT_TRUE(game.Init());
  game.Engine().Frame();
  AdManager::Instance().ShowAd(AdManager::AD_BOOST_SKILL_ID);
  auto pages = game.Engine().FindObjectsOfType<ADTestPage>();
  ASSERT_EQ(pages.size(), 1u);
  // The page stands in for the advert: completing it by hand must raise the same 101 event as a
  // watched one.
  pages[0]->OnCompletedAD();
  game.Engine().Frame();
  EXPECT_EQ(events, std::vector<std::string>{"101 AD_BOOST_SKILL"});
}

TEST_F(AdRunTest, AnOutcomeTheScriptDoesNotKnowIsRefused) {
  // "skipped" is a known outcome and "later" is not, so one bad word must refuse the whole list.
  const std::string cmd =
      std::string(TOLVEK_BINARY) + " --headless --frames 1 --ad-outcomes skipped,later > /dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  // The exit code can be read only from a process that ended by itself, not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace tolvek
