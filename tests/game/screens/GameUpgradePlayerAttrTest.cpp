/*
 * Exercises the innate draw, the upgrade screen and its result pop-up over a real engine and save
 * database. The draw is called directly, with the owned innates in DataCtl deciding who may still
 * be drawn. The screen tests set gold or innates first, open the screen, click the upgrade button
 * and run frames until the roulette lands, then read the outcome from DataCtl, the layout's texts
 * and the event counters. DataCtl and ConfigCtl are singletons, so whatever a screen reads on
 * opening has to be in place before it opens.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ScreenTestSupport.h"
#include "engine/ui/Image.h"
#include "game/data/Innate.h"
#include "game/data/PlayerInnate.h"
#include "game/screens/GameBoostInnateResult.h"
#include "game/screens/GameUpgradePlayerAttr.h"
#include "tests/game/data/ConfigTestDocument.h"

namespace tolvek {
namespace {

using screentest::EventCount;

// Three innates weighted 50, 30 and 20 (bounds 50, 80, 100), each up to level 2.
void LoadThreeInnates() {
  // Only the talent table is replaced, which gives known weights while the rest of the small
  // document stays as it was.
  nlohmann::json doc = test::SmallConfigDocument();
  doc["talent"] = nlohmann::json::array();
  int weights[] = {50, 30, 20};
  for (int id = 1; id <= 3; ++id) {
    doc["talent"].push_back({{"id", id},
                             {"name", "t" + std::to_string(id)},
                             {"describe", "{0}"},
                             {"upperLimit", 2},
                             {"colour", 1},
                             {"icon", "innate_1"},
                             {"type", 1},
                             {"basics", 5},
                             {"promote", 5},
                             {"probability", weights[id - 1]},
                             {"buff", 0}});
  }
  // A failing ASSERT returns from this helper only, so the calling test would go on with whatever
  // configuration was loaded before.
  ConfigLoadResult r = ConfigCtl::Instance().LoadFromText(doc.dump(), "three_innates.json");
  ASSERT_TRUE(r.Ok()) << r.Error->Message();
}

class InnateDrawTest : public screentest::ScreenWorld {};

// Maxed innates drop out without the others being rescaled: their share of the range falls to the
// next valid one. With innate 2 maxed the bounds left are 50 and 100, so r = 60 passes 50 and
// draws innate 3.
TEST_F(InnateDrawTest, TheDrawFollowsTheRunningTotalsOfTheWholeTable) {
  LoadThreeInnates();
  struct Range {
    // A bound belongs to its own innate: r = 50 still draws the first. Since r starts at 0, innate
    // 1 covers 51 values (0 to 50) and innate 3 only 19 (81 to 99).
    int from, to, id;  // r in from..to (inclusive) draws innate id
  };
  struct Case {
    std::vector<int> maxed;
    int bound;  // the draw is made below this
    std::vector<Range> ranges;
  };
  // The draw bound is the last valid running total. Maxing innate 3 lowers it to 80, so r ends at
  // 79; maxing 1 or 2 leaves it at 100.
  const Case cases[] = {
      {{}, 100, {{0, 50, 1}, {51, 80, 2}, {81, 99, 3}}},
      {{2}, 100, {{0, 50, 1}, {51, 99, 3}}},
      {{3}, 80, {{0, 50, 1}, {51, 79, 2}}},
      {{1}, 100, {{0, 80, 2}, {81, 99, 3}}},
      {{1, 2}, 100, {{0, 99, 3}}},
  };
  for (const Case& c : cases) {
    DataCtl::Instance().Innates.clear();
    // Level 2 equals the upperLimit set in LoadThreeInnates, which is what takes the innate out of
    // the valid list.
    for (int id : c.maxed) DataCtl::Instance().Innates.push_back(Innate{id, 2});
    std::vector<const PlayerInnate*> valid = GameUpgradePlayerAttr::GetValidConfigs();
    ASSERT_EQ(valid.size(), 3 - c.maxed.size());
    // After loading, Probability holds the running total and not the entry's own weight: innate 3
    // reads 100, although its weight is 20.
    EXPECT_EQ(valid.back()->Probability, c.bound) << "maxed " << c.maxed.size();
    for (const Range& range : c.ranges) {
      for (int r = range.from; r <= range.to; ++r) {
        const PlayerInnate* drawn = GameUpgradePlayerAttr::Draw(valid, r);
        ASSERT_NE(drawn, nullptr) << r;
        EXPECT_EQ(drawn->Id, range.id) << "r " << r << " with " << c.maxed.size() << " maxed";
      }
    }
  }
}

class UpgradeScreenTest : public screentest::ScreenWorld {
 protected:
  void OpenScreen() {
    go = Open(GameUpgradePlayerAttr::KEY);
    screen = go->GetComponent<GameUpgradePlayerAttr>();
    Frames(1);
  }
  engine::ui::Button* UpgradeButton() { return Child(*go, "Button_Upgrade")->GetComponent<engine::ui::Button>(); }
  // The pop-up is looked up under the root because it opens as a sibling of the screen, not as its
  // child. Null means that it is not open.
  engine::GameObject* Popup() {
    engine::Transform* t = root->GetTransform().Find(GameBoostInnateResult::KEY);
    return t ? &t->GetGameObject() : nullptr;
  }

  engine::GameObject* go = nullptr;
  GameUpgradePlayerAttr* screen = nullptr;
};

// 140 gold pays the first price of 100 and leaves 40. Gold and level change at the click, but the
// innate is granted only when the roulette has landed, and the time scale stays 0 throughout.
TEST_F(UpgradeScreenTest, ThePurchasePlaysOnRealTimeWhileTheClockStandsStill) {
  testsupport::LogCapture log;
  DataCtl::Instance().Player->Gold = 140;
  EventCount gold(GameEvent::GameplayGoldChanged);
  EventCount upgraded(GameEvent::GameplayUpgradeInnate);
  OpenScreen();
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.f);
  EXPECT_EQ(TextOf(*go, "Button_Upgrade/Price"), "100");
  EXPECT_EQ(TextOf(*go, "TextUpgradeCount"), "");
  ASSERT_TRUE(UpgradeButton()->Interactable);
  Click(*go, "Button_Upgrade");
  EXPECT_EQ(DataCtl::Instance().Player->Gold, 40);
  EXPECT_EQ(DataCtl::Instance().Player->InnateLevel, 1);
  EXPECT_EQ(gold.count, 1);
  EXPECT_FALSE(UpgradeButton()->Interactable) << "mid-purchase";
  // The innate is already chosen at the click; the roulette only has to land on it, so it is kept
  // here to compare with the landing cell.
  const PlayerInnate* drawn = screen->SelectInnate();
  ASSERT_NE(drawn, nullptr);

  Seconds(1.f);
  Click(*go, "Button_Close");
  Frames(1);
  ASSERT_NE(engine::GameObject::Find(GameUpgradePlayerAttr::KEY), nullptr) << "closing is refused mid-purchase";
  EXPECT_TRUE(DataCtl::Instance().Innates.empty()) << "the roulette is still running";
  // Seven hops of 0.2 s, 0.7 s before the landing and four 0.5 s blinks: 4.1 s of real time, game time standing.
  Seconds(3.3f);
  // By now 60 + 1 + 198 = 259 frames have run, about 4.3 s, just past the 4.1 s the sequence
  // takes.
  ASSERT_FALSE(screen->IsPurchasing());
  // LastSelect is a cell index from 0 while ids start at 1, hence the subtraction.
  EXPECT_EQ(screen->LastSelect(), drawn->Id - 1);
  ASSERT_EQ(DataCtl::Instance().Innates.size(), 1u);
  EXPECT_EQ(DataCtl::Instance().Innates[0].Id, drawn->Id);
  EXPECT_EQ(upgraded.count, 1);
  EXPECT_EQ(TextOf(*go, "TextUpgradeCount"), "已经升级1次");
  EXPECT_TRUE(log.Contains("升级或开启：" + drawn->Name + " ID: " + std::to_string(drawn->Id)));
  EXPECT_EQ(TextOf(*go, "Grid/" + std::to_string(drawn->Id) + "/Text_Name"), drawn->Name);
  ASSERT_NE(Popup(), nullptr) << "the result pop-up opens beside the screen";
  EXPECT_EQ(TextOf(*Popup(), "Panel/TextName"), drawn->Name);
  EXPECT_FALSE(UpgradeButton()->Interactable) << "40 gold cannot pay 160";
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.f);

  Click(*go, "Button_Close");
  Frames(1);
  EXPECT_EQ(engine::GameObject::Find(GameUpgradePlayerAttr::KEY), nullptr);
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(UpgradeScreenTest, ThePurchaseIsOnDiskBeforeAnyPeriodicSave) {
  DataCtl::Instance().Player->Gold = 150;
  OpenScreen();
  Click(*go, "Button_Upgrade");
  Seconds(4.5f);
  ASSERT_EQ(DataCtl::Instance().Innates.size(), 1u);
  int32_t id = DataCtl::Instance().Innates[0].Id;
  // A kill now: what the next start reads is the database alone.
  DataCtl::CloseDatabase();
  // The copies in memory are dropped so that Init has to bring them back from the reopened
  // database; left in place, they could satisfy the checks below on their own.
  DataCtl::Instance().Player.reset();
  DataCtl::Instance().Innates.clear();
  ASSERT_EQ(DataCtl::OpenDatabase(dir.string()), "");
  DataCtl::Instance().Init();
  EXPECT_EQ(DataCtl::Instance().Player->Gold, 50);
  EXPECT_EQ(DataCtl::Instance().Player->InnateLevel, 1);
  ASSERT_EQ(DataCtl::Instance().Innates.size(), 1u);
  EXPECT_EQ(DataCtl::Instance().Innates[0].Id, id);
}

// The time scale must come back through the screen's own teardown. If only the close button
// restored it, a scene change would leave the game standing at 0.
TEST_F(UpgradeScreenTest, DestroyingTheScreenAnyWayGivesTheClockBack) {
  OpenScreen();
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.f);
  engine::Destroy(go);  // a scene change, not the close button
  Frames(1);
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(UpgradeScreenTest, WithEveryInnateAtItsMaximumNothingCanBeBought) {
  for (const PlayerInnate* c : ConfigCtl::Instance().GetInnateConfigs()) {
    DataCtl::Instance().Innates.push_back(Innate{c->Id, c->MaxLevel});
  }
  // This much gold rules out the price as the reason for the disabled button.
  DataCtl::Instance().Player->Gold = 1000000;
  OpenScreen();
  EXPECT_EQ(TextOf(*go, "Button_Upgrade/Label"), "已满级");
  EXPECT_FALSE(Shown(*go, "Button_Upgrade/Price"));
  EXPECT_FALSE(UpgradeButton()->Interactable);
  // Click invokes the handler even on a button that is not interactable, so this shows that the
  // purchase itself refuses.
  Click(*go, "Button_Upgrade");
  EXPECT_EQ(DataCtl::Instance().Player->Gold, 1000000);
  EXPECT_FALSE(screen->IsPurchasing());
  EXPECT_NE(TextOf(*go, "Grid/1/Text_Level").find("MAX"), std::string::npos);
}

TEST_F(UpgradeScreenTest, TheResultShowsThePreviousValueFromTheSecondLevelOn) {
  const PlayerInnate* strength = ConfigCtl::Instance().FindInnateConfig(1);  // percent, 5 + 5 a level
  ASSERT_NE(strength, nullptr);
  struct Case {
    int level;
    bool prevShown;
    const char* prev;
    const char* cur;
  };
  // The value is 5 + 5 * (level - 1) percent: 5 at level 1, 10 at level 2, 50 at level 10. Of
  // these three levels only 2 shows the previous value and the arrow; level 10 hides them just as
  // level 1 does.
  for (Case c : {Case{1, false, "", "+5%"}, Case{2, true, "+5%", "+10%"}, Case{10, false, "", "+50%"}}) {
    // Init receives only the configuration entry, so the owned level has to be in DataCtl before
    // the pop-up is filled.
    DataCtl::Instance().Innates = {Innate{1, c.level}};
    engine::GameObject* popup = Open(GameBoostInnateResult::KEY);
    popup->GetComponent<GameBoostInnateResult>()->Init(*strength);
    EXPECT_EQ(TextOf(*popup, "Panel/TextCur"), c.cur) << c.level;
    EXPECT_EQ(Shown(*popup, "Panel/TextPrev"), c.prevShown) << c.level;
    EXPECT_EQ(Shown(*popup, "Panel/Arrow"), c.prevShown) << c.level;
    if (c.prevShown) {
      EXPECT_EQ(TextOf(*popup, "Panel/TextPrev"), c.prev);
    }
    EXPECT_EQ(TextOf(*popup, "Panel/TextLevel"),
              "<color=#bbc6d1>Level</color>\n<color=#e3effa><size=26>" + std::to_string(c.level) + "</size></color>");
    auto* result = popup->GetComponent<GameBoostInnateResult>();
    // Closing during the opening animation must be ignored; the 0.6 s below let it finish, after
    // which a click on the pop-up's own root closes it.
    result->OnClose();
    Frames(1);
    EXPECT_NE(engine::GameObject::Find(GameBoostInnateResult::KEY), nullptr) << "not before the opening ends";
    Seconds(0.6f);
    EXPECT_TRUE(result->CanClose());
    Click(*popup, "");
    Frames(1);
    EXPECT_EQ(engine::GameObject::Find(GameBoostInnateResult::KEY), nullptr);
  }
}

}  // namespace
}  // namespace tolvek
