/*
 * Plays one advert through the overlay and the event system and checks how it ends. Before each
 * test the fixture stretches a press-counting pad over the screen, loads and shows an advert, and
 * hands over the open overlay. The tests then press its buttons, let its countdown run out or
 * destroy it, and run frames so that the service can deliver the result. What the listener logged
 * gives the outcome, and the pad's count tells whether a press got through to the game.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/AdOverlay.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

class Outcomes : public AdListener {
 public:
  std::vector<std::string> log;
  // Left out of the log, so each expected list opens with the start line and the automatic reload
  // adds nothing to it.
  void OnReady(const std::string&) override {}
  void OnError(const std::string& m) override { log.push_back("error " + m); }
  void OnStart(const std::string& p) override { log.push_back("start " + p); }
  void OnFinish(const std::string& p, AdShowResult r) override { log.push_back(p + " " + ToString(r)); }
};

class GamePad : public Component, public ui::IPointerDownHandler {
 public:
  int presses = 0;
  void OnPointerDown(ui::PointerEventData&) override { ++presses; }
};

// The desktop's advert overlay over a game screen that has a full-screen button of its own.
class AdOverlayTest : public ::testing::Test {
 protected:
  Engine engine{EngineConfig{1, "content", "data", 1.f / 60.f}};
  ui::EventSystem& events = engine.AddSystem<ui::EventSystem>(engine);
  SimulatedAdService& ads = engine.AddSystem<SimulatedAdService>(SimulatedAdService::Settings{2, 2});
  Outcomes outcomes;
  GamePad* pad = nullptr;

  void SetUp() override {
    events.SetScreenSize({1080, 1920});
    auto* canvas = GameObject::Create("Game")->AddComponent<ui::Canvas>();
    GameObject* go = GameObject::Create("Pad", &canvas->GetTransform());
    auto& rt = ui::RectTransform::Of(*go);
    // Anchors at opposite corners with no extra size make the pad fill the whole canvas, so a
    // press the overlay lets through would land on it.
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    go->AddComponent<ui::Image>();
    pad = go->AddComponent<GamePad>();
    // Set before Show, which calls the factory; 3 is the countdown in seconds.
    ads.SetOverlayFactory(AdOverlay::Factory(3.f));
    ads.AddListener(&outcomes);
    ads.Initialize("0000000", true);
    ads.Load("AD_BOOST_SKILL");
    // A load takes 2 frames under these settings, which leaves one to spare.
    for (int i = 0; i < 3; ++i) engine.Frame();
    ASSERT_TRUE(ads.IsReady("AD_BOOST_SKILL"));
    ads.Show("AD_BOOST_SKILL");
    engine.Frame();
    overlay = engine.FindObjectOfType<AdOverlay>();
    ASSERT_TRUE(overlay);
  }
  void Click(ui::Button* b) {
    Vec2 p = b->GetGameObject().GetComponent<ui::RectTransform>()->ScreenRect().Center();
    events.PointerDown(1, p);
    events.PointerUp(1, p);
    engine.Frame();
    engine.Frame();  // the outcome is delivered on the frame after the press
  }
  AdOverlay* overlay = nullptr;
};

TEST_F(AdOverlayTest, SkipEndsTheAdvertAsSkippedAndTakesTheOverlayAway) {
  EXPECT_FALSE(overlay->CloseButton()->GetGameObject().ActiveSelf()) << "no Close before the advert has played";
  Click(overlay->SkipButton());
  EXPECT_EQ(outcomes.log, (std::vector<std::string>{"start AD_BOOST_SKILL", "AD_BOOST_SKILL skipped"}));
  // Asks the engine again, since the saved pointer belongs to an overlay that is gone by now.
  EXPECT_EQ(engine.FindObjectOfType<AdOverlay>(), nullptr);
  EXPECT_EQ(pad->presses, 0) << "the overlay took the press, not the game under it";
}

TEST_F(AdOverlayTest, CloseAppearsAfterTheCountdownOfRealTimeAndFinishesTheAdvert) {
  Time::SetTimeScale(0.f);  // a paused game does not stop the advert
  // 12 × 0.25 s uses up the 3 s countdown.
  for (int i = 0; i < 12; ++i) engine.Frame(0.25f);
  EXPECT_FLOAT_EQ(overlay->SecondsLeft(), 0.f);
  ASSERT_TRUE(overlay->CloseButton()->GetGameObject().ActiveInHierarchy());
  events.PointerDown(2, {540, 1000});  // anywhere on the shade: the game still gets nothing
  events.PointerUp(2, {540, 1000});
  engine.Frame();
  Click(overlay->CloseButton());
  EXPECT_EQ(outcomes.log, (std::vector<std::string>{"start AD_BOOST_SKILL", "AD_BOOST_SKILL finished"}));
  EXPECT_EQ(pad->presses, 0);
}

TEST_F(AdOverlayTest, TheCountdownShowsTheWholeSecondsLeftAndTheRewardHint) {
  // Reads a label by its child name; a missing child gives "(none)", so the comparison fails with
  // a readable value.
  auto text = [&](const char* name) {
    Transform* t = overlay->GetTransform().Find(name);
    return t ? t->GetGameObject().GetComponent<ui::Text>()->GetText() : std::string("(none)");
  };
  EXPECT_EQ(text("Hint"), "看完广告即可获得奖励");
  EXPECT_EQ(text("Countdown"), "3 秒");
  for (int i = 0; i < 5; ++i) engine.Frame(0.25f);  // 1.25 s of 3: 1.75 s left
  EXPECT_EQ(text("Countdown"), "2 秒");
  // Twelve frames in all make 3 s, and the label goes empty rather than showing a zero.
  for (int i = 0; i < 7; ++i) engine.Frame(0.25f);
  EXPECT_EQ(text("Countdown"), "");
}

TEST_F(AdOverlayTest, AnOverlayTakenAwayUnansweredFailsTheAdvertAndLetsTheNextOneLoad) {
  Destroy(&overlay->GetGameObject());
  engine.Frame();
  engine.Frame();
  EXPECT_EQ(ads.Showing(), "");
  EXPECT_EQ(outcomes.log,
            (std::vector<std::string>{"start AD_BOOST_SKILL", "error advert service: \"AD_BOOST_SKILL\" failed to play",
                                      "AD_BOOST_SKILL failed"}));
  // No Load is called here: the service starts the reload itself after a failed show.
  for (int i = 0; i < 3; ++i) engine.Frame();
  EXPECT_TRUE(ads.IsReady("AD_BOOST_SKILL"));
}

}  // namespace
}  // namespace engine
