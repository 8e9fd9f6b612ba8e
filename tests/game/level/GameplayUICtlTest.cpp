/*
 * Drives the gameplay HUD inside a running game and reads back what the player would see. The
 * tests change the player record or send a game event, let frames pass where the effect takes
 * time, and compare widget texts, scales, fill amounts and active flags. Writing the record alone
 * does not stand for a change: each test follows it with the event or the refresh call that the
 * HUD reacts to. The later tests script touches by frame number and check the start tip and the
 * screens that open over the HUD.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Utils.h"
#include "game/data/ConfigCtl.h"
#include "tests/game/level/GameLoopSupport.h"

namespace tolvek {
namespace {

using leveltest::GameLoopTest;

// Adds widget lookup by object name or path to the game loop fixture. Lookups that find nothing
// return a value instead of crashing, so a renamed object shows up as a failed comparison.
class HudTest : public GameLoopTest {
 protected:
  template <class T>
  T* Widget(const std::string& name) {
    engine::GameObject* o = Find(name);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // Returns a marker holding the name when the object or its text component is absent, so a failed
  // comparison says which widget was not found.
  std::string Text(const std::string& name) {
    auto* t = Widget<engine::ui::Text>(name);
    return t ? t->GetText() : "<missing " + name + ">";
  }
};

TEST_F(HudTest, GoldWithItsSuffixAndTheUpgradeHintExactlyWhenThePriceIsReached) {
  Start();
  const int32_t price = ConfigCtl::Instance().FindInnateConsume(0);
  // Keeps price - 1 a positive amount, so the first case tests being one short and not an empty
  // purse.
  ASSERT_GT(price, 1);
  struct Case {
    int64_t gold;
    int32_t innateLevel;
    bool hint;
  };
  // Finds the first innate level without a price: the lookup gives a negative value past the end
  // of its list.
  int32_t past = 0;
  while (ConfigCtl::Instance().FindInnateConsume(past) >= 0) ++past;
  const std::vector<Case> cases = {
      {price - 1, 0, false},
      {price, 0, true},
      {int64_t{1} << 40, past, false},  // every upgrade bought: no price, no hint
  };
  for (const Case& c : cases) {
    Record().Gold = c.gold;
    Record().InnateLevel = c.innateLevel;
    EventManager::Notify(GameEvent::GameplayGoldChanged);
    EXPECT_EQ(Find("BoostAttrTip")->ActiveSelf(), c.hint) << c.gold << " gold at innate level " << c.innateLevel;
  }
  Record().Gold = 1234567;
  EventManager::Notify(GameEvent::GameplayGoldChanged);
  EXPECT_EQ(Text("TextGold"), Utils::FormatNumber(1234567));
  EXPECT_NE(Text("TextGold"), "1234567") << "big numbers carry a suffix";
}

TEST_F(HudTest, TheMonsterCountTurnsIntoTheClearMarkAtZero) {
  Start();
  GameplayUICtl* hud = Hud();
  // The order 3, then 0 makes the second pass a real change. Number and clear mark swap by scale,
  // 1 for shown and 0 for hidden, and the text is still written as "0" while hidden.
  for (int n : {3, 0}) {
    hud->UpdateMonsterNum(n);
    EXPECT_EQ(Text("TextMonsterNum"), std::to_string(n));
    EXPECT_EQ(Find("TextMonsterNum")->GetTransform().LocalScale().x, n > 0 ? 1.f : 0.f);
    EXPECT_EQ(Find("ImgClear")->GetTransform().LocalScale().x, n > 0 ? 0.f : 1.f);
  }
}

TEST_F(HudTest, TheAmbushCountdownCountsWholeSecondsDownAndReportsReadyOnce) {
  Start();
  int ready = 0;
  EventManager::AddListener(GameEvent::GameplayRefreshSkillCompleted, this, [&](const EventParams&) { ++ready; });
  auto* fill = Widget<engine::ui::Image>("Root/UIGameplay/StunnedCD/Fill");
  ASSERT_NE(fill, nullptr);

  EventManager::Notify(GameEvent::GameplayStunnedCD, 15.f);
  EXPECT_EQ(Text("Root/UIGameplay/StunnedCD/TextCountdown"), "15");
  EXPECT_FLOAT_EQ(fill->FillAmount, 1.f);
  std::vector<std::string> seen;
  // 960 frames are 16 seconds at 60 a second, one more than the countdown, so a countdown that
  // does not finish ends in a failed comparison and not in an endless loop.
  for (int i = 0; i < 60 * 16 && ready == 0; ++i) {
    Frames(1);
    // Records a text only when it differs from the last one, which leaves one entry per second.
    // The loop stops on the frame that reports ready, so the closing empty text has to be there by
    // that same frame.
    if (seen.empty() || seen.back() != Text("Root/UIGameplay/StunnedCD/TextCountdown"))
      seen.push_back(Text("Root/UIGameplay/StunnedCD/TextCountdown"));
  }
  std::vector<std::string> expected;
  for (int s = 15; s >= 1; --s) expected.push_back(std::to_string(s));
  expected.push_back("");
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(ready, 1);
  EXPECT_FLOAT_EQ(fill->FillAmount, 0.f);

  // A new cooldown replaces a running one without reporting the first; a refresh ends it at once, reported once.
  ready = 0;
  EventManager::Notify(GameEvent::GameplayStunnedCD, 15.f);
  // Two seconds in, the text has moved off "15", so reading "15" after the second event shows a
  // restart.
  Frames(120);
  EventManager::Notify(GameEvent::GameplayStunnedCD, 15.f);
  EXPECT_EQ(Text("Root/UIGameplay/StunnedCD/TextCountdown"), "15");
  EXPECT_EQ(ready, 0);
  Frames(60);
  EventManager::Notify(GameEvent::GameplayRefreshStunnedCD);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(Text("Root/UIGameplay/StunnedCD/TextCountdown"), "");
  EXPECT_FLOAT_EQ(fill->FillAmount, 0.f);
  // Runs longer than either 15-second countdown, so one still alive would report in this time.
  Frames(60 * 16);
  EXPECT_EQ(ready, 1) << "the replaced countdowns never complete";
  EventManager::RemoveListener(GameEvent::GameplayRefreshSkillCompleted, this);
}

TEST_F(HudTest, TheLevelNameShowsFromLevelTwoAndThePlayThroughCountOnceOneIsDone) {
  Start();
  GameplayUICtl* hud = Hud();
  const std::string defaultPass = Text("TextPassCount");
  struct Case {
    int32_t level, sub, passCount;
    std::string name, pass;
  };
  // The order matters. A pass count of 1 gives play-through 2, and the last case, back at count 0,
  // still expects that text because a zero count leaves the label as it was.
  const std::vector<Case> cases = {
      {1, 1, 0, "", defaultPass},
      {2, 1, 0, ConfigCtl::Instance().FindLevelConfig(2, 1)->LevelName, defaultPass},
      {1, 0, 1, "", "第2周目"},
      {1, 7, 0, "", "第2周目"},  // a place past the list: no name, no crash
  };
  for (const Case& c : cases) {
    Record().LastLevelId = c.level;
    Record().LastSubLevelId = c.sub;
    Record().PassCount = c.passCount;
    hud->RefreshUI();
    EXPECT_EQ(Text("TextLevelName"), c.name) << c.level << "-" << c.sub;
    EXPECT_EQ(Text("TextPassCount"), c.pass) << c.level << "-" << c.sub;
  }
}

TEST_F(HudTest, TheStartTipShowsWhenTheMapOpensAndFadesWithTheFirstTouch) {
  // The script line presses at 540, 500 on frame 300, late enough for the tip to be checked at
  // full alpha first.
  Start("300 down 540 500\n");
  EXPECT_TRUE(Find("StartTip")->ActiveSelf()) << "the guide shows once the iris is open";
  EXPECT_FLOAT_EQ(Hud()->StartTipAlpha(), 1.f);
  ASSERT_TRUE(Until([&] { return Engine().GetTime().frameCount >= 300; }, 300));
  // 40 frames are about 0.67 seconds, enough for the half-second fade.
  Frames(40);
  EXPECT_FLOAT_EQ(Hud()->StartTipAlpha(), 0.f) << "faded over 0.5 s after the touch";
}

TEST_F(HudTest, ScreensOpenOverEverythingAndOneThatIsNotThereLeavesTheGamePlayable) {
  Start();
  GameplayCtl* ctl = Controller();
  ASSERT_FALSE(ctl->IsStopControl());
  Hud()->ShowUpgradePlayerAttr();
  ASSERT_TRUE(Until([&] { return Find("Root/p_upgrade_player_attr") != nullptr; }, 30));
  engine::Transform* root = Hud()->GetTransform().Parent();
  EXPECT_EQ(root->GetChild(root->ChildCount() - 1), &Find("Root/p_upgrade_player_attr")->GetTransform())
      << "the last child of the HUD's parent: drawn on top";
  bool opened = false, missing = false;
  // Exactly one of the two callbacks is expected: the first reports an opened screen, the second
  // one that could not be found.
  Hud()->StartTask(Hud()->LoadUI(
      "p_not_a_screen", [&](const std::string&) { opened = true; }, [&] { missing = true; }));
  Frames(2);
  EXPECT_FALSE(opened);
  EXPECT_TRUE(missing) << "the caller goes on without it";
  EXPECT_TRUE(_log.Contains("screen \"p_not_a_screen\" is not in the content"));
  EXPECT_FALSE(ctl->IsStopControl());
}

TEST_F(HudTest, TheHudButtonsOpenTheInnateUpgradeAndTheSkillListByATap) {
  struct Case {
    const char* button;
    const char* screen;
  };
  // The tap script is handed over at the start, so each button gets a fresh game that is stopped
  // before the next. The limit of 400 leaves room after the tap on frame 200.
  for (const Case& c :
       {Case{"Button_UpgradeAttr", "Root/p_upgrade_player_attr"}, Case{"Button_SkillList", "Root/p_skill_list"}}) {
    // A real tap at the button's centre, so the layout, the raycast and the bound action are all in the way.
    Start(std::string("200 tap Root/UIGameplay/") + c.button + "\n");
    EXPECT_TRUE(Until([&] { return Find(c.screen) != nullptr; }, 400)) << c.button << " opens " << c.screen;
    Stop();
  }
}

}  // namespace
}  // namespace tolvek
