#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/SimulatedAdService.h"

namespace engine {
namespace {

// Writes every notification as one line so a test compares whole sequences.
class Recorder : public AdListener {
 public:
  std::vector<std::string> log;
  void OnReady(const std::string& p) override { log.push_back("ready " + p); }
  void OnError(const std::string& m) override { log.push_back("error " + m); }
  void OnStart(const std::string& p) override { log.push_back("start " + p); }
  void OnFinish(const std::string& p, AdShowResult r) override { log.push_back("finish " + p + " " + ToString(r)); }
};

class SimulatedAds : public ::testing::Test {
 protected:
  SimulatedAdService ads{SimulatedAdService::Settings{3, 5}};
  Recorder rec;
  void SetUp() override {
    ads.AddListener(&rec);
    ads.Initialize("0000000", true);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ads.OnStage(FrameStage::Input);
  }
  void LoadAndWait(const std::string& p) {
    ads.Load(p);
    Frames(3);
    ASSERT_TRUE(ads.IsReady(p));
    rec.log.clear();
  }
};

TEST_F(SimulatedAds, LoadBecomesReadyAfterItsFramesAndNotifiesOnce) {
  ads.Load("AD_BOOST_SKILL");
  ads.Load("AD_BOOST_SKILL");  // a second ask while loading is the same load
  Frames(2);
  EXPECT_FALSE(ads.IsReady("AD_BOOST_SKILL"));
  EXPECT_TRUE(rec.log.empty());
  Frames(1);
  EXPECT_TRUE(ads.IsReady("AD_BOOST_SKILL"));
  EXPECT_FALSE(ads.IsReady("AD_REROLL_SKILL"));
  Frames(10);
  EXPECT_EQ(rec.log, std::vector<std::string>{"ready AD_BOOST_SKILL"});
}

TEST_F(SimulatedAds, ScriptedOutcomesAreUsedInOrderThenFinishedByDefault) {
  ads.QueueResult(AdShowResult::Skipped);
  ads.QueueResult(AdShowResult::Failed);
  std::vector<std::string> outcomes;
  for (int round = 0; round < 3; ++round) {
    LoadAndWait("AD_PASS_LEVEL_REWARD");
    ads.Show("AD_PASS_LEVEL_REWARD");
    EXPECT_FALSE(ads.IsReady("AD_PASS_LEVEL_REWARD")) << "an advert is used up by showing it";
    Frames(4);
    EXPECT_EQ(ads.Showing(), "AD_PASS_LEVEL_REWARD");
    Frames(1);
    EXPECT_EQ(ads.Showing(), "");
    outcomes.push_back(rec.log.back());
    EXPECT_EQ(rec.log.front(), "start AD_PASS_LEVEL_REWARD");
  }
  EXPECT_EQ(outcomes,
            (std::vector<std::string>{"finish AD_PASS_LEVEL_REWARD skipped", "finish AD_PASS_LEVEL_REWARD failed",
                                      "finish AD_PASS_LEVEL_REWARD finished"}));
}

TEST_F(SimulatedAds, ShowingAPlacementThatIsNotReadyFailsOnTheNextFrame) {
  ads.Show("AD_PLAYER_RESUSCITATE");
  EXPECT_TRUE(rec.log.empty()) << "answers never come from inside the call";
  Frames(1);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"error advert service: \"AD_PLAYER_RESUSCITATE\" is not ready",
                                               "finish AD_PLAYER_RESUSCITATE failed"}));
  EXPECT_EQ(ads.Showing(), "");
}

TEST_F(SimulatedAds, ASecondShowDuringAnAdvertFailsAndLeavesTheFirstPlaying) {
  LoadAndWait("AD_BOOST_SKILL");
  ads.Load("AD_REROLL_SKILL");
  Frames(3);
  ads.Show("AD_BOOST_SKILL");
  EXPECT_FALSE(ads.IsReady("AD_REROLL_SKILL")) << "nothing is ready while an advert covers the screen";
  ads.Show("AD_REROLL_SKILL");
  Frames(5);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"ready AD_REROLL_SKILL",
                                               "error advert service: \"AD_REROLL_SKILL\" asked while "
                                               "\"AD_BOOST_SKILL\" plays",
                                               "finish AD_REROLL_SKILL failed", "start AD_BOOST_SKILL",
                                               "finish AD_BOOST_SKILL finished"}));
}

TEST_F(SimulatedAds, AUsedAdvertReloadsByItself) {
  LoadAndWait("AD_OPEN_NEW_LEVEL");
  ads.Show("AD_OPEN_NEW_LEVEL");
  Frames(5);
  EXPECT_FALSE(ads.IsReady("AD_OPEN_NEW_LEVEL"));
  Frames(3);
  EXPECT_TRUE(ads.IsReady("AD_OPEN_NEW_LEVEL"));
  EXPECT_EQ(rec.log.back(), "ready AD_OPEN_NEW_LEVEL");
}

TEST_F(SimulatedAds, AFailedLoadReportsAnErrorAndTheNextLoadSucceeds) {
  ads.FailNextLoad("no fill");
  ads.Load("AD_BOOST_SKILL");
  Frames(3);
  EXPECT_FALSE(ads.IsReady("AD_BOOST_SKILL"));
  EXPECT_EQ(rec.log, std::vector<std::string>{"error advert service: no advert for \"AD_BOOST_SKILL\": no fill"});
  ads.Load("AD_BOOST_SKILL");
  Frames(3);
  EXPECT_TRUE(ads.IsReady("AD_BOOST_SKILL"));
}

TEST(SimulatedAdsSetup, LoadBeforeInitializeOrWithoutGameIdIsAnError) {
  SimulatedAdService ads{SimulatedAdService::Settings{1, 1}};
  Recorder rec;
  ads.AddListener(&rec);
  ads.Load("AD_BOOST_SKILL");
  ads.Initialize("", false);
  ads.OnStage(FrameStage::Input);
  ads.OnStage(FrameStage::Input);
  EXPECT_FALSE(ads.Initialized());
  EXPECT_FALSE(ads.IsReady("AD_BOOST_SKILL"));
  EXPECT_EQ(rec.log, (std::vector<std::string>{"error advert service: Load(\"AD_BOOST_SKILL\") before Initialize",
                                               "error advert service: Initialize needs a game identifier"}));
  ads.Initialize("1234567", false);
  EXPECT_EQ(ads.GameId(), "1234567");
  EXPECT_FALSE(ads.TestMode());
}

// A listener that leaves while being told something must not be called again, and one that another listener
// removes during the same delivery must not be called at all.
TEST(SimulatedAdsSetup, ListenersMayLeaveDuringADelivery) {
  SimulatedAdService ads{SimulatedAdService::Settings{1, 1}};
  struct Leaver : Recorder {
    SimulatedAdService* ads = nullptr;
    AdListener* other = nullptr;
    void OnReady(const std::string& p) override {
      Recorder::OnReady(p);
      ads->RemoveListener(this);
      if (other) ads->RemoveListener(other);
    }
  } first;
  Recorder second;
  first.ads = &ads;
  first.other = &second;
  ads.AddListener(&first);
  ads.AddListener(&second);
  ads.Initialize("0000000", true);
  ads.Load("A");
  ads.Load("B");
  ads.OnStage(FrameStage::Input);
  EXPECT_EQ(first.log, std::vector<std::string>{"ready A"});
  EXPECT_TRUE(second.log.empty());
}

TEST(SimulatedAdsSetup, AnOverlayDecidesTheOutcomeInsteadOfTheClock) {
  SimulatedAdService ads{SimulatedAdService::Settings{1, 2}};
  Recorder rec;
  std::string opened;
  ads.SetOverlayFactory([&](SimulatedAdService&, const std::string& p) { opened = p; });
  ads.AddListener(&rec);
  ads.Initialize("0000000", true);
  ads.Load("AD_REROLL_SKILL");
  ads.OnStage(FrameStage::Input);
  ads.Show("AD_REROLL_SKILL");
  EXPECT_EQ(opened, "AD_REROLL_SKILL");
  for (int i = 0; i < 20; ++i) ads.OnStage(FrameStage::Input);
  EXPECT_EQ(ads.Showing(), "AD_REROLL_SKILL") << "the overlay, not the frame count, ends the advert";
  ads.CompleteShow(AdShowResult::Skipped);
  ads.CompleteShow(AdShowResult::Finished);  // a second press after the end does nothing
  ads.OnStage(FrameStage::Input);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"ready AD_REROLL_SKILL", "start AD_REROLL_SKILL",
                                               "finish AD_REROLL_SKILL skipped", "ready AD_REROLL_SKILL"}));
}

TEST(AdShowResultText, RoundTripsAndRejectsOtherWords) {
  for (AdShowResult r : {AdShowResult::Failed, AdShowResult::Skipped, AdShowResult::Finished}) {
    EXPECT_EQ(ParseAdShowResult(ToString(r)), r);
  }
  EXPECT_EQ(ParseAdShowResult("Skipped"), AdShowResult::Skipped);
  EXPECT_FALSE(ParseAdShowResult("done").has_value());
  EXPECT_FALSE(ParseAdShowResult("").has_value());
}

}  // namespace
}  // namespace engine
