/*
 * Drives the skill pick screen through its free pick, advert picks, reroll and close button.
 * OpenScreen creates the screen and runs one frame; tests then click its buttons, send advert
 * events in place of real adverts, and read the outcome from the skill manager, the bus and the
 * visible parts of the cells. One free pick comes first and opens the advert picks on the other
 * cells. An advert pick stays pending until its advert completes, which grants it, or is skipped,
 * which offers it again.
 */
#include <gtest/gtest.h>

#include <set>

#include "ScreenTestSupport.h"
#include "engine/ui/CanvasGroup.h"
#include "game/actors/GameSkill.h"
#include "game/data/LevelSkill.h"
#include "game/screens/GameSelectBuff.h"
#include "game/screens/GameSkillBoostResult.h"

namespace tolvek {
namespace {

using screentest::EventCount;

class SelectBuffTest : public screentest::ScreenWorld {
 protected:
  GameSelectBuff* OpenScreen() {
    go = Open(GameSelectBuff::KEY);
    screen = go->GetComponent<GameSelectBuff>();
    // Position and callback are set before the first frame, so they are in place when the screen
    // starts. The uneven coordinates let a test recognise y as 2 in the event payload.
    screen->PlayerPos = {1, 2, 3};
    screen->OnClose = [this] { ++closed; };
    Frames(1);
    return screen;
  }
  // Cells count from 1 and SelectSkills from 0. A taken offer leaves that list but its cell stays,
  // so after a pick in cell 1 the entry at index 0 belongs to cell 2.
  std::string Cell(int i) { return "Cells/Cell" + std::to_string(i); }
  void MaxOut(GameSkillType t) {
    const LevelSkill* conf = ConfigCtl::Instance().FindLevelSkillConfig(t);
    auto& skills = GamePlayerSkillManager::Instance();
    // The number of entries in Values is the highest level. A skill at level 2 with 5 entries gets
    // three more; the loop ends because each AddSkill raises the level it reads. The kind must
    // have a config, as conf is used unchecked.
    while (skills.GetSkillLevel(t) < static_cast<int>(conf->Values.size())) {
      skills.AddSkill(std::make_shared<GameSkill>(*conf));
    }
  }
  bool CloseOpen() { return Child(*go, "Button_Close")->GetComponent<engine::ui::Button>()->Interactable; }
  // A set drops repeats, so a size equal to the number of offers proves that their kinds differ.
  std::set<GameSkillType> OfferedTypes() {
    std::set<GameSkillType> types;
    for (const auto& o : screen->SelectSkills()) types.insert(o->Conf->Type);
    return types;
  }

  engine::GameObject* go = nullptr;
  GameSelectBuff* screen = nullptr;
  int closed = 0;
};

TEST_F(SelectBuffTest, TheFreePickGrantsLevelOneOnceAndOpensTheAdvertPicks) {
  testsupport::LogCapture log;
  EventCount boosts(GameEvent::GameplayBoostSkill);
  OpenScreen();
  ASSERT_EQ(screen->SelectSkills().size(), 3u);
  EXPECT_EQ(OfferedTypes().size(), 3u) << "three different kinds";
  for (const auto& o : screen->SelectSkills()) EXPECT_EQ(o->Level, 1);
  // Read before the click, because the click takes this offer out of the list.
  GameSkillType taken = screen->SelectSkills()[0]->Conf->Type;
  std::string title = TextOf(*go, Cell(1) + "/Text_Title");
  EXPECT_FALSE(title.empty());
  Click(*go, Cell(1) + "/Button_Upgrade");

  EXPECT_EQ(GamePlayerSkillManager::Instance().GetSkillLevel(taken), 1);
  ASSERT_EQ(boosts.count, 1);
  const auto* payload = boosts.last.Get<GameSkillBoostResult>();
  ASSERT_NE(payload, nullptr);
  EXPECT_EQ(payload->Type, taken);
  EXPECT_FLOAT_EQ(payload->PlayerPos.y, 2.f);
  EXPECT_TRUE(log.Contains("选择了: " + title + " False"));
  EXPECT_TRUE(Shown(*go, Cell(1) + "/Image_Selected"));
  // One free pick removes the free button from all three cells, while the advert button appears
  // only on the two that were not taken.
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(Shown(*go, Cell(i) + "/Button_Upgrade")) << i;
  EXPECT_FALSE(Shown(*go, Cell(1) + "/Button_UpgradeAD"));
  EXPECT_TRUE(Shown(*go, Cell(2) + "/Button_UpgradeAD"));
  EXPECT_TRUE(Shown(*go, Cell(3) + "/Button_UpgradeAD"));
  // A second press of a hidden free button (a script, a stale touch) grants nothing more.
  Click(*go, Cell(2) + "/Button_Upgrade");
  EXPECT_EQ(boosts.count, 1);
}

TEST_F(SelectBuffTest, CloseOpensTwoSecondsAfterTheFirstGrantAndReportsOnce) {
  EventCount done(GameEvent::GameplaySelectBuffCompleted);
  OpenScreen();
  Click(*go, "Button_Close");
  EXPECT_EQ(done.count, 0) << "not before a grant";
  Click(*go, Cell(2) + "/Button_Upgrade");
  // 1.5 s is still inside the two seconds after the grant; the further 1 s below makes 2.5 s and
  // passes them.
  Seconds(1.5f);
  EXPECT_FALSE(CloseOpen());
  Click(*go, "Button_Close");
  EXPECT_EQ(done.count, 0);
  Seconds(1.f);
  EXPECT_TRUE(CloseOpen());
  EXPECT_FLOAT_EQ(Child(*go, "Tip")->GetComponent<engine::ui::CanvasGroup>()->Alpha, 1.f);
  // Both clicks fall in the same frame, before the screen is destroyed, so the screen itself has
  // to ignore the second one.
  Click(*go, "Button_Close");
  Click(*go, "Button_Close");
  EXPECT_EQ(done.count, 1);
  EXPECT_EQ(closed, 1);
  Frames(1);
  EXPECT_EQ(engine::GameObject::Find(GameSelectBuff::KEY), nullptr);
}

TEST_F(SelectBuffTest, AdvertCompletionsGrantOnlyThePendingPick) {
  EventCount boosts(GameEvent::GameplayBoostSkill);
  OpenScreen();
  // Before any advert pick: a completion of the placement (another screen's advert) has nothing to grant.
  Advert(GameEvent::AdSomeoneCompleted, AdManager::AD_BOOST_SKILL_ID);
  EXPECT_EQ(boosts.count, 0);
  Click(*go, Cell(1) + "/Button_Upgrade");
  // Cell 1 has just been taken, so index 0 is now the offer shown in cell 2.
  GameSkillType second = screen->SelectSkills()[0]->Conf->Type;
  Click(*go, Cell(2) + "/Button_UpgradeAD");
  EXPECT_TRUE(screen->HasPendingAdPick());
  EXPECT_FALSE(Shown(*go, Cell(2) + "/Button_UpgradeAD"));

  struct Case {
    const char* placement;
    int code;
  };
  // Each event misses in one respect: the first has the right placement with a failing code, the
  // others a good code with a foreign placement. The count stays at the 1 of the free pick.
  for (Case c : {Case{AdManager::AD_BOOST_SKILL_ID, 1}, Case{AdManager::AD_PASS_LEVEL_REWARD_ID, 0},
                 Case{AdManager::AD_PLAYER_RESUSCITATE_ID, 0}}) {
    Advert(GameEvent::AdSomeoneCompleted, c.placement, c.code);
    EXPECT_EQ(boosts.count, 1) << c.placement << " " << c.code;
  }
  Advert(GameEvent::AdSomeoneCompleted, AdManager::AD_BOOST_SKILL_ID);
  EXPECT_EQ(boosts.count, 2);
  EXPECT_EQ(GamePlayerSkillManager::Instance().GetSkillLevel(second), 1);
  EXPECT_TRUE(Shown(*go, Cell(2) + "/Image_Selected"));
  EXPECT_FALSE(screen->HasPendingAdPick());
  // The grant used up the pending pick, so the same completion finds nothing to give.
  Advert(GameEvent::AdSomeoneCompleted, AdManager::AD_BOOST_SKILL_ID);
  EXPECT_EQ(boosts.count, 2) << "one advert, one grant";
  EXPECT_EQ(GamePlayerSkillManager::Instance().GetSkillLevel(second), 1);
}

TEST_F(SelectBuffTest, AnAdvertPickWithNoAdvertReadyWaitsForNothing) {
  ads.SetNeverReady(true);
  OpenScreen();
  Click(*go, Cell(1) + "/Button_Upgrade");
  Click(*go, Cell(2) + "/Button_UpgradeAD");
  // A pick left pending here could be granted by a later completion of the same placement that
  // belongs to another advert.
  EXPECT_FALSE(screen->HasPendingAdPick());
  EXPECT_TRUE(Shown(*go, Cell(2) + "/Button_UpgradeAD")) << "still on offer";
}

TEST_F(SelectBuffTest, ASkippedAdvertOffersItsButtonAgain) {
  OpenScreen();
  Click(*go, Cell(1) + "/Button_Upgrade");
  Click(*go, Cell(3) + "/Button_UpgradeAD");
  EXPECT_FALSE(Shown(*go, Cell(3) + "/Button_UpgradeAD"));
  Advert(GameEvent::AdSomeoneSkipped, AdManager::AD_BOOST_SKILL_ID);
  EXPECT_TRUE(Shown(*go, Cell(3) + "/Button_UpgradeAD"));
  EXPECT_FALSE(screen->HasPendingAdPick());
  // Three offers less the free pick leave two; the skipped one was not taken off the list.
  EXPECT_EQ(screen->SelectSkills().size(), 2u) << "the offer stays open";
}

TEST_F(SelectBuffTest, TheRerollAdvertDealsAgainOnlyBeforeTheFreePick) {
  OpenScreen();
  auto first = screen->SelectSkills()[0];
  Advert(GameEvent::AdSomeoneCompleted, AdManager::AD_REROLL_SKILL_ID, 1);
  Frames(60);
  EXPECT_EQ(screen->SelectSkills()[0], first) << "a failed reroll advert changes nothing";
  Advert(GameEvent::AdSomeoneCompleted, AdManager::AD_REROLL_SKILL_ID);
  Frames(60);  // the reroll animation ends in a new deal
  ASSERT_EQ(screen->SelectSkills().size(), 3u);
  // Offers are compared by identity and not by kind, so a new deal differs even when chance brings
  // the same kind to the first place.
  EXPECT_NE(screen->SelectSkills()[0], first);
  Click(*go, Cell(1) + "/Button_Upgrade");
  auto kept = screen->SelectSkills()[0];
  Advert(GameEvent::AdSomeoneCompleted, AdManager::AD_REROLL_SKILL_ID);
  Frames(60);
  EXPECT_EQ(screen->SelectSkills()[0], kept) << "no reroll after the free pick";
  EXPECT_FALSE(Child(*go, "Reroll")->GetComponent<engine::ui::CanvasGroup>()->Interactable);
}

TEST_F(SelectBuffTest, MaxedKindsAreNeverOfferedAndSpareCellsAreHidden) {
  auto& skills = GamePlayerSkillManager::Instance();
  // Leaves just the kinds at index 0 and 1 below their top level, so a deal can fill two of the
  // three cells.
  std::vector<GameSkillType> all = skills.ValidSkillTypes;
  for (size_t i = 2; i < all.size(); ++i) MaxOut(all[i]);
  // Deals are random, so one correct deal would prove little; each of the five rounds must offer
  // exactly the two open kinds.
  for (int round = 0; round < 5; ++round) {
    // There is no screen to destroy in the first round. Later the old one goes and a frame passes
    // before the next opens, so the two do not overlap.
    if (go) engine::Destroy(go);
    Frames(1);
    OpenScreen();
    EXPECT_EQ(OfferedTypes(), (std::set<GameSkillType>{all[0], all[1]}));
    EXPECT_TRUE(Shown(*go, Cell(1)));
    EXPECT_TRUE(Shown(*go, Cell(2)));
    EXPECT_FALSE(Shown(*go, Cell(3))) << "more cells than kinds to offer: the spare one shows nothing";
  }
  // Picking what is left, then a reroll deal of nothing: every cell hides, none keeps an old offer's buttons.
  MaxOut(all[0]);
  MaxOut(all[1]);
  EventCount boosts(GameEvent::GameplayBoostSkill);
  // Called directly, so the deal happens at once without an advert or the reroll animation.
  screen->RandomBuffs();
  EXPECT_TRUE(screen->SelectSkills().empty());
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(Shown(*go, Cell(i))) << i;
  Click(*go, Cell(1) + "/Button_Upgrade");
  EXPECT_EQ(boosts.count, 0) << "a hidden cell's stale button grants nothing";
}

TEST_F(SelectBuffTest, NothingToOfferLetsThePlayerCloseAtOnce) {
  // The kinds are maxed before the screen opens, because opening already makes the first deal.
  for (GameSkillType t : GamePlayerSkillManager::Instance().ValidSkillTypes) MaxOut(t);
  EventCount done(GameEvent::GameplaySelectBuffCompleted);
  OpenScreen();
  EXPECT_TRUE(screen->SelectSkills().empty());
  EXPECT_TRUE(CloseOpen()) << "no grant will ever come, so the way out must not wait for one";
  Click(*go, "Button_Close");
  EXPECT_EQ(done.count, 1);
  EXPECT_EQ(closed, 1);
}

TEST_F(SelectBuffTest, TakingAKindRaisesTheSameKindStillOnOffer) {
  OpenScreen();
  // The list is copied but its entries point to the same offers, so the raised level can be read
  // through the copy.
  auto offers = screen->SelectSkills();
  const LevelSkill* conf = offers[1]->Conf;
  // As if the kind were listed twice: the open offer of the kind just taken moves on to the next level.
  screen->UpgradeSameTypeSkill(conf->Type);
  EXPECT_EQ(offers[1]->Level, 2);
  EXPECT_EQ(TextOf(*go, Cell(2) + "/Text_Title"), conf->GetValue(2)->Name);
  EXPECT_EQ(TextOf(*go, Cell(2) + "/Text_Up"), conf->GetDesc(2));
}

}  // namespace
}  // namespace tolvek
