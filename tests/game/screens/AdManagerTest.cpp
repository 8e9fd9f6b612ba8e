/*
 * Checks how AdManager passes calls to the advert service and turns its answers into events on the
 * game's bus. Each test gets its own engine with a simulated service that also writes down every
 * call it receives, while BusRecorder writes down what comes out at the other end. The manager and
 * the bus outlive a test, so the fixture resets them before and after. Most tests call Init, step
 * a few frames so that the loads can finish, and then compare the two records with exact lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/SimulatedAdService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/core/EventManager.h"
#include "game/screens/ADButton.h"
#include "game/screens/ADTestPage.h"
#include "game/screens/AdManager.h"
#include "game/screens/AdResult.h"
#include "tests/support/LogCapture.h"

namespace tolvek {
namespace {

using engine::AdShowResult;

// Records what the service was asked, so a test can prove an unknown id never reached it.
class RecordingAds : public engine::SimulatedAdService {
 public:
  explicit RecordingAds(Settings s) : SimulatedAdService(s) {}
  std::vector<std::string> asked;
  void Initialize(const std::string& gameId, bool testMode) override {
    asked.push_back("init " + gameId + (testMode ? " test" : ""));
    SimulatedAdService::Initialize(gameId, testMode);
  }
  void Load(const std::string& p) override {
    asked.push_back("load " + p);
    SimulatedAdService::Load(p);
  }
  bool IsReady(const std::string& p) const override {
    // IsReady is const in the base class, so the cast is what lets a question be recorded too. The
    // write is well defined because the object itself is not const.
    const_cast<RecordingAds*>(this)->asked.push_back("ready? " + p);
    return SimulatedAdService::IsReady(p);
  }
  void Show(const std::string& p) override {
    asked.push_back("show " + p);
    SimulatedAdService::Show(p);
  }
};

// The advert events of the bus, one line each ("101 AD_REROLL_SKILL 0").
struct BusRecorder {
  std::vector<std::string> lines;
  // Only the address matters: it identifies this recorder as the owner of its listeners, and the
  // value is not read.
  int token = 0;
  BusRecorder() {
    for (GameEvent e : {GameEvent::AdSomeoneReady, GameEvent::AdSomeoneCompleted, GameEvent::AdSomeoneSkipped}) {
      // The listener captures this and no destructor removes it, so no event may be sent between
      // the end of a recorder and the Clear in TearDown.
      EventManager::AddListener(e, &token, [this, e](const EventParams& p) {
        const AdResult* r = p.Get<AdResult>();
        // A payload of another type gives "?" instead of a null dereference, so it shows up as a
        // readable mismatch in the compared line.
        lines.push_back(std::to_string(static_cast<int>(e)) + " " + (r ? r->plancement.Name : "?") + " " +
                        (r ? std::to_string(r->resultCode) : "?"));
      });
    }
  }
};

class AdManagerTest : public ::testing::Test {
 protected:
  testsupport::LogCapture log;
  // Members are built in declaration order: the log capture exists before the engine starts and
  // outlives it, and the engine exists before ads is taken from it.
  engine::Engine engine{engine::EngineConfig{7, "unused", "unused", 1.f / 60.f}};
  RecordingAds& ads = engine.AddSystem<RecordingAds>(engine::SimulatedAdService::Settings{2, 3});
  AdManager& manager = AdManager::Instance();

  void SetUp() override {
    // Listeners left by an earlier test would otherwise still be called, some of them with
    // captured locals that are gone.
    EventManager::Clear();
    manager.SetDebugAds(false);
    manager.gameId = "1234567";
  }
  void TearDown() override {
    EventManager::Clear();
    manager.SetDebugAds(false);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame();
  }
};

// The whole call list is compared, so an extra call, a missing one or a changed order fails. The
// first entry has no " test" suffix, which means Init passed testMode as false.
TEST_F(AdManagerTest, InitRegistersListensStartsWithTheGameIdAloneAndLoadsInRegistrationOrder) {
  manager.Init();
  const std::vector<std::string> expected = {
      "init 1234567",         "load AD_BOOST_SKILL",       "load AD_OPEN_NEW_LEVEL",
      "load AD_REROLL_SKILL", "load AD_PASS_LEVEL_REWARD", "load AD_PLAYER_RESUSCITATE"};
  EXPECT_EQ(ads.asked, expected);
  EXPECT_FALSE(ads.TestMode());
  ASSERT_NE(manager.GetAdPlacement("AD_REROLL_SKILL"), nullptr);
  EXPECT_EQ(manager.GetAdPlacement("AD_REROLL_SKILL")->Name, "AD_REROLL_SKILL");
  EXPECT_EQ(manager.GetAdPlacement("AD_SOMETHING_ELSE"), nullptr);
}

TEST_F(AdManagerTest, EveryReadySendsEvent100AgainAndLogsTheExactLine) {
  // The recorder must listen before Init starts the loads, or an early ready could be missed.
  BusRecorder bus;
  manager.Init();
  Frames(4);
  ASSERT_EQ(bus.lines.size(), 5u);
  EXPECT_TRUE(log.Contains("I AD Ready: AD_BOOST_SKILL")) << log.All();
  EXPECT_TRUE(manager.IsReady("AD_REROLL_SKILL"));

  // Used up and loaded again: a second ready, a second event.
  bus.lines.clear();
  // The outcome is queued before the show that is to use it. The finish then arrives as 101, and
  // the reload that follows it ends in a new 100; the last field of each line is the result code.
  ads.QueueResult(AdShowResult::Finished);
  manager.ShowAd("AD_REROLL_SKILL");
  Frames(10);
  const std::vector<std::string> expected = {"101 AD_REROLL_SKILL 0", "100 AD_REROLL_SKILL 0"};
  EXPECT_EQ(bus.lines, expected);

  // A ready of an id outside the five is only logged.
  bus.lines.clear();
  manager.OnReady("AD_UNKNOWN");
  EXPECT_TRUE(bus.lines.empty());
  EXPECT_TRUE(log.Contains("I AD Ready: AD_UNKNOWN"));
}

TEST_F(AdManagerTest, ServiceErrorsAreLoggedWithTheirExactPrefixAndSendNothing) {
  BusRecorder bus;
  // The failure hits the first load after this call. Init loads AD_BOOST_SKILL first, so that
  // placement fails and 5 - 1 = 4 ready events remain.
  ads.FailNextLoad("no fill");
  manager.Init();
  Frames(4);
  EXPECT_TRUE(log.Contains("E AdsDisError: advert service: no advert for \"AD_BOOST_SKILL\": no fill")) << log.All();
  EXPECT_FALSE(manager.IsReady("AD_BOOST_SKILL"));
  EXPECT_EQ(bus.lines.size(), 4u);  // the other four became ready
}

// (placement, outcome) → the events sent. A reward is granted by a screen only on a 101 of its own placement.
TEST_F(AdManagerTest, OutcomesTurnIntoEventsAndRewardsOnlyForKnownPlacementsThatFinished) {
  struct Case {
    std::string placement;
    AdShowResult outcome;
    std::vector<std::string> events;
    bool rewarded;  // what a screen listening to 101 for this placement would grant
  };
  const std::vector<Case> cases = {
      {"AD_BOOST_SKILL", AdShowResult::Finished, {"101 AD_BOOST_SKILL 0"}, true},
      {"AD_REROLL_SKILL", AdShowResult::Skipped, {"102 AD_REROLL_SKILL 0"}, false},
      {"AD_PASS_LEVEL_REWARD", AdShowResult::Failed, {}, false},
      {"AD_PLAYER_RESUSCITATE", AdShowResult::Finished, {"101 AD_PLAYER_RESUSCITATE 0"}, true},
      {"AD_OPEN_NEW_LEVEL", AdShowResult::Skipped, {"102 AD_OPEN_NEW_LEVEL 0"}, false},
      {"AD_NOT_A_PLACEMENT", AdShowResult::Finished, {}, false},
      {"", AdShowResult::Finished, {}, false},
  };
  manager.Init();
  // Outcomes are handed straight to OnFinish, so no advert has to be loaded or shown and no frame
  // has to run between the cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placement + " " + engine::ToString(c.outcome));
    std::vector<std::string> events;
    bool rewarded = false;
    int token = 0;
    // The listeners of the previous case hold references to locals of that loop pass, so they must
    // go before anything is sent again.
    EventManager::Clear();
    for (GameEvent e : {GameEvent::AdSomeoneCompleted, GameEvent::AdSomeoneSkipped}) {
      EventManager::AddListener(e, &token, [&, e](const EventParams& p) {
        const AdResult& r = p.Value<AdResult>();
        events.push_back(std::to_string(static_cast<int>(e)) + " " + r.plancement.Name + " " +
                         std::to_string(r.resultCode));
        // All three conditions are needed for a grant. The skipped AD_REROLL_SKILL row sends 102
        // and so grants nothing, although its result code is also 0.
        if (e == GameEvent::AdSomeoneCompleted && r.resultCode == 0 && r.plancement.Name == c.placement) {
          rewarded = true;
        }
      });
    }
    manager.OnFinish(c.placement, c.outcome);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(rewarded, c.rewarded);
  }
}

TEST_F(AdManagerTest, UnknownPlacementIdsNeverReachTheService) {
  manager.Init();
  Frames(4);
  // Drops the entries made by Init and the loads, so that the list holds only what the calls below
  // cause.
  ads.asked.clear();
  EXPECT_FALSE(manager.IsReady("AD_FREE_GOLD"));
  manager.ShowAd("AD_FREE_GOLD");
  EXPECT_FALSE(manager.IsReady(""));
  manager.ShowAd("");
  EXPECT_TRUE(ads.asked.empty());
  EXPECT_TRUE(ads.Showing().empty());
  EXPECT_TRUE(manager.IsReady("AD_BOOST_SKILL"));
  // The known id does leave an entry, which proves that the empty list above was not due to a
  // recorder that had stopped recording.
  EXPECT_EQ(ads.asked, std::vector<std::string>{"ready? AD_BOOST_SKILL"});
}

TEST_F(AdManagerTest, NeverReadyServiceKeepsEveryPlacementUnreadyAndSendsNothing) {
  BusRecorder bus;
  // Set before Init, because Init already starts the loads. The 60 frames are far more than the 4
  // after which the other tests find their placements ready.
  ads.SetNeverReady(true);
  manager.Init();
  Frames(60);
  EXPECT_TRUE(bus.lines.empty());
  for (const std::string& id : manager.PlacementIds()) EXPECT_FALSE(manager.IsReady(id)) << id;
}

TEST_F(AdManagerTest, ButtonStartsGreyGoesLiveOnItsReadyAndGreysAgainOnceUsed) {
  manager.Init();
  engine::GameObject* go = engine::GameObject::Create("AdButton");
  auto* image = go->AddComponent<engine::ui::Image>();
  auto* button = go->AddComponent<ADButton>();
  // The id has to be in place before the first frame, in which the button starts and looks up the
  // state of its placement.
  button->_adPlacementId = "AD_PASS_LEVEL_REWARD";
  engine.Frame();  // Start: not ready yet
  EXPECT_FALSE(button->Interactable);
  EXPECT_FALSE(image->Material.empty()) << "greyed with the grey material";

  Frames(3);  // every placement reports ready
  EXPECT_TRUE(button->Interactable);
  EXPECT_TRUE(button->IsLive());
  EXPECT_TRUE(image->Material.empty());

  // A ready of another placement changes nothing; a use greys it until its own next ready.
  button->OnClick.Invoke();
  // The click greys the button at once, without a frame in between. The ready calls below are made
  // by hand, so only the id decides whether it goes live again.
  EXPECT_FALSE(button->Interactable);
  manager.OnReady("AD_BOOST_SKILL");
  EXPECT_FALSE(button->Interactable);
  manager.OnReady("AD_PASS_LEVEL_REWARD");
  EXPECT_TRUE(button->Interactable);

  engine::Destroy(go);
  engine.Frame();
  // A count of zero shows that the destroyed button removed its own listener. No BusRecorder is
  // used in this test, as its listener would be counted too.
  EXPECT_EQ(EventManager::ListenerCount(GameEvent::AdSomeoneReady), 0u);
}

TEST_F(AdManagerTest, TestPageExistsOnlyBehindTheDebugOption) {
  BusRecorder bus;
  manager.Init();
  Frames(4);
  bus.lines.clear();
  EXPECT_EQ(ADTestPage::Open("AD_BOOST_SKILL"), nullptr);
  EXPECT_TRUE(log.Contains("needs --debug-ads"));
  // A page placed by content in a normal run closes without granting anything.
  engine::GameObject* stray = engine::GameObject::Create("Stray");
  auto* page = stray->AddComponent<ADTestPage>();
  page->Init("AD_BOOST_SKILL");
  page->OnCompletedAD();
  engine.Frame();
  EXPECT_TRUE(bus.lines.empty());

  manager.SetDebugAds(true);
  // Emptied first, so that the check below covers just the ShowAd made with the debug option on.
  ads.asked.clear();
  manager.ShowAd("AD_REROLL_SKILL");
  EXPECT_TRUE(ads.asked.empty()) << "the development page stands in for the service";
  auto pages = engine.FindObjectsOfType<ADTestPage>();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0]->PlacementId(), "AD_REROLL_SKILL");
  // Both calls come before the next frame, while the page object can still be reached. The first
  // outcome wins, so the bus carries one 102 and no 101.
  pages[0]->OnSkippedAD();
  pages[0]->OnCompletedAD();  // already closed: one outcome only
  engine.Frame();
  EXPECT_EQ(bus.lines, std::vector<std::string>{"102 AD_REROLL_SKILL 0"});
  EXPECT_TRUE(engine.FindObjectsOfType<ADTestPage>().empty());
}

}  // namespace
}  // namespace tolvek
