/*
 * Steps the simulated advert service by hand, without an engine, and compares the exact lines its
 * listener receives. Load and Show only start something: each OnStage call moves the service on by
 * one frame, and notifications go out from there, so a test must step it before it reads the log.
 * The settings give the frames a load takes and then the frames an advert plays. Outcomes come
 * from a queue, from seeded random draws or from an overlay, and are Finished when none of these
 * is set.
 */
#include <gtest/gtest.h>

#include <map>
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
  // A load takes 3 frames and an advert plays for 5; the frame counts in the tests below follow
  // from these two.
  SimulatedAdService ads{SimulatedAdService::Settings{3, 5}};
  Recorder rec;
  void SetUp() override {
    ads.AddListener(&rec);
    ads.Initialize("0000000", true);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ads.OnStage(FrameStage::Input);
  }
  // Clears the log once the advert is ready, so what a test reads afterwards starts with the show.
  // It also works right after a show, when the service is already reloading: the second ask joins
  // that load.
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
  // Two outcomes are queued for three rounds, so the last round falls back to Finished.
  for (int round = 0; round < 3; ++round) {
    LoadAndWait("AD_PASS_LEVEL_REWARD");
    ads.Show("AD_PASS_LEVEL_REWARD");
    EXPECT_FALSE(ads.IsReady("AD_PASS_LEVEL_REWARD")) << "an advert is used up by showing it";
    // Four of the 5 frames leave the advert playing; the next one ends it and delivers its finish
    // line in the same step.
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

// How `shows` adverts end with random outcomes from `seed`, after the queued ones.
std::vector<std::string> RandomOutcomes(uint64_t seed, int shows, std::vector<AdShowResult> queued = {}) {
  SimulatedAdService service{SimulatedAdService::Settings{1, 1}};
  Recorder rec;
  service.AddListener(&rec);
  service.Initialize("0000000", true);
  service.SetRandomOutcomes(seed, 0.1f, 0.1f);
  for (AdShowResult r : queued) service.QueueResult(r);
  std::vector<std::string> outcomes;
  for (int i = 0; i < shows; ++i) {
    service.Load("AD_BOOST_SKILL");
    // Both waits give up after 3 frames, so a service that gets stuck cannot hang the test.
    for (int f = 0; f < 3 && !service.IsReady("AD_BOOST_SKILL"); ++f) service.OnStage(FrameStage::Input);
    service.Show("AD_BOOST_SKILL");
    for (int f = 0; f < 3 && !service.Showing().empty(); ++f) service.OnStage(FrameStage::Input);
    service.OnStage(FrameStage::Input);
    for (const std::string& line : rec.log) {
      // rfind with position 0 is a prefix test. The outcome is the word after the last space:
      // "finish AD_BOOST_SKILL skipped" gives "skipped".
      if (line.rfind("finish ", 0) == 0) outcomes.push_back(line.substr(line.rfind(' ') + 1));
    }
    rec.log.clear();
  }
  return outcomes;
}

TEST(SimulatedAdsRandom, OutcomesFollowTheirSharesRepeatWithTheSeedAndComeAfterTheQueuedOnes) {
  const std::vector<std::string> a = RandomOutcomes(7, 400);
  ASSERT_EQ(a.size(), 400u);
  std::map<std::string, int> count;
  for (const std::string& o : a) ++count[o];
  // One in ten skipped, one in ten failed, the rest finished: well inside what 400 draws may stray.
  EXPECT_GT(count["skipped"], 20);
  // The expected count is 40 with a standard deviation of √(400 × 0.1 × 0.9) = 6, so both bounds
  // lie more than three deviations away. The seed is fixed, so the result is the same on each run.
  EXPECT_LT(count["skipped"], 65);
  EXPECT_GT(count["failed"], 20);
  EXPECT_LT(count["failed"], 65);
  // The three words add up to all the adverts, so no other outcome turned up.
  EXPECT_EQ(count["finished"] + count["skipped"] + count["failed"], 400);
  EXPECT_EQ(RandomOutcomes(7, 400), a) << "the same seed ends the same adverts the same way";
  EXPECT_NE(RandomOutcomes(8, 400), a);
  const std::vector<std::string> queued = RandomOutcomes(7, 3, {AdShowResult::Failed, AdShowResult::Failed});
  ASSERT_EQ(queued.size(), 3u);
  EXPECT_EQ(queued[0], "failed");
  EXPECT_EQ(queued[1], "failed");
  // Matching a[0] also shows that queued outcomes use up no random draws.
  EXPECT_EQ(queued[2], a[0]) << "the random outcomes start once the queued ones are used";
}

TEST_F(SimulatedAds, ShowingAPlacementThatIsNotReadyFailsOnTheNextFrame) {
  ads.Show("AD_PLAYER_RESUSCITATE");
  EXPECT_TRUE(rec.log.empty()) << "answers never come from inside the call";
  Frames(1);
  // A refused show still gets a finish line after its error, so code waiting for OnFinish is
  // answered.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"error advert service: \"AD_PLAYER_RESUSCITATE\" is not ready",
                                               "finish AD_PLAYER_RESUSCITATE failed"}));
  EXPECT_EQ(ads.Showing(), "");
}

TEST_F(SimulatedAds, ASecondShowDuringAnAdvertFailsAndLeavesTheFirstPlaying) {
  LoadAndWait("AD_BOOST_SKILL");
  // The second placement is loaded too, so its show is refused because another advert plays and
  // not because it lacks one.
  ads.Load("AD_REROLL_SKILL");
  Frames(3);
  ads.Show("AD_BOOST_SKILL");
  EXPECT_FALSE(ads.IsReady("AD_REROLL_SKILL")) << "nothing is ready while an advert covers the screen";
  ads.Show("AD_REROLL_SKILL");
  Frames(5);
  // The refusal arrives ahead of the start line, although the advert that plays was shown first.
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
  // The reload takes the same 3 frames as a first load, with no call to Load.
  Frames(3);
  EXPECT_TRUE(ads.IsReady("AD_OPEN_NEW_LEVEL"));
  EXPECT_EQ(rec.log.back(), "ready AD_OPEN_NEW_LEVEL");
}

TEST_F(SimulatedAds, AFailedLoadReportsAnErrorAndTheNextLoadSucceeds) {
  // Applies to one load only; the second Load below goes through.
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
  // An identifier is accepted after the failed attempt and takes effect without a step.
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
  // Both loads take one frame, so this step has two notifications to deliver. "ready A" reaches
  // first, which removes both listeners; "ready B" then finds nobody, and second misses even
  // "ready A".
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
  // Ten times the 2 frames the settings allow for an advert.
  for (int i = 0; i < 20; ++i) ads.OnStage(FrameStage::Input);
  EXPECT_EQ(ads.Showing(), "AD_REROLL_SKILL") << "the overlay, not the frame count, ends the advert";
  ads.CompleteShow(AdShowResult::Skipped);
  ads.CompleteShow(AdShowResult::Finished);  // a second press after the end does nothing
  ads.OnStage(FrameStage::Input);
  // The single step delivers the finish and also completes the 1-frame reload, which brings the
  // second ready line.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"ready AD_REROLL_SKILL", "start AD_REROLL_SKILL",
                                               "finish AD_REROLL_SKILL skipped", "ready AD_REROLL_SKILL"}));
}

TEST(AdShowResultText, RoundTripsAndRejectsOtherWords) {
  for (AdShowResult r : {AdShowResult::Failed, AdShowResult::Skipped, AdShowResult::Finished}) {
    EXPECT_EQ(ParseAdShowResult(ToString(r)), r);
  }
  // A capital letter is accepted, although ToString writes the word in lower case.
  EXPECT_EQ(ParseAdShowResult("Skipped"), AdShowResult::Skipped);
  EXPECT_FALSE(ParseAdShowResult("done").has_value());
  EXPECT_FALSE(ParseAdShowResult("").has_value());
}

}  // namespace
}  // namespace engine
