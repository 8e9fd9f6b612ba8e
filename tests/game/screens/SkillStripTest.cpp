/*
 * Checks the strip of upcoming skills and the list of owned ones, both fed from the
 * GamePlayerSkillManager singleton. The strip tests add skills, build the strip with Init and then
 * send use, refresh and boost events. Slots and selection are read straight after an event, while
 * scrolling and cell visuals are given frames to catch up. The list tests open the screen and
 * click its entries, then check what the description box says and where and which way round it
 * opens.
 */
#include <gtest/gtest.h>

#include "ScreenTestSupport.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/actors/GameNextSkillCell.h"
#include "game/actors/GameNextSkillRect.h"
#include "game/actors/GameSkill.h"
#include "game/actors/GameplaySkillList.h"
#include "game/screens/DescPopup.h"

namespace tolvek {
namespace {

class SkillStripTest : public screentest::ScreenWorld {
 protected:
  void SetUp() override {
    ScreenWorld::SetUp();
    auto* go = engine::GameObject::Create("Strip", &root->GetTransform());
    auto& rect = engine::ui::RectTransform::Of(*go);
    rect.SetSizeDelta({574, 100});
    strip = go->AddComponent<GameNextSkillRect>();
    strip->CellPrefab = "p_next_skill_cell";
    // With a common cooldown of 1 s, the sweep is still under way after the 30 frames (0.5 s) that
    // the test waits.
    Context::Instance().SkillCommonCD = 1.f;
    Frames(1);
  }
  // Adding a skill does not by itself count as a rebuild here: the tests follow it with Init or a
  // boost event. The type must be configured, since the lookup result is dereferenced.
  void Own(GameSkillType t) {
    GamePlayerSkillManager::Instance().AddSkill(
        std::make_shared<GameSkill>(*ConfigCtl::Instance().FindLevelSkillConfig(t)));
  }
  // Writes the strip as text: "-" for an empty slot, the skill type's number for a filled one,
  // with an "x" added once it is used. A used skill of type 7 reads "7x".
  std::vector<std::string> Slots() {
    std::vector<std::string> out;
    for (const auto& s : strip->Items()) {
      out.push_back(!s.Skill ? "-" : std::to_string(static_cast<int>(s.Skill->Type)) + (s.IsUsed ? "x" : ""));
    }
    return out;
  }
  // Null when the strip has no cell for that index at the moment, or when the cell is of another
  // kind.
  GameNextSkillCell* CellOf(int index) {
    auto* c = strip->CellAt(index);
    return c ? dynamic_cast<GameNextSkillCell*>(c) : nullptr;
  }
  // The scroll that puts the cell's middle on the viewport's middle. It is not clamped to the
  // ends, so it expects even the last slot to reach the centre.
  float CentredScroll(int index) {
    return strip->CellStart(index) + GameNextSkillRect::C_CELL_SIZE * 0.5f - strip->ViewportLength() * 0.5f;
  }

  GameNextSkillRect* strip = nullptr;
};

TEST_F(SkillStripTest, WithNoTriggerSkillEightEmptySlotsAndNothingMarked) {
  EXPECT_EQ(Slots(), std::vector<std::string>(8, "-"));
  strip->Init();
  EXPECT_EQ(Slots(), std::vector<std::string>(8, "-"));
  // -1 stands for no marked slot.
  EXPECT_EQ(strip->SelectedIndex(), -1);
}

TEST_F(SkillStripTest, FiredSkillsGreyAndTheNextOneIsMarkedAndCentred) {
  Own(GameSkillType::Backstab);
  Own(GameSkillType::Shadowstep);
  strip->Init();
  // The 6 and 7 are skill types that happen to equal their slot indexes; the boost test has types
  // 9 and 10 in the same two slots. Skills fill the strip from its end, and the marking runs from
  // slot 7 down.
  EXPECT_EQ(Slots(), (std::vector<std::string>{"-", "-", "-", "-", "-", "-", "6", "7"}))
      << "parallel kinds first, filled from the last slot";
  EXPECT_EQ(strip->SelectedIndex(), 7);
  Frames(30);
  EXPECT_NEAR(strip->ScrollPosition(), CentredScroll(7), 0.5f) << "the end slot can be centred";
  ASSERT_NE(CellOf(7), nullptr);
  EXPECT_TRUE(CellOf(7)->_imgSelected.Get()->ActiveSelf());

  EventManager::Notify(GameEvent::GameplayUseSkill, EventParams(GameSkillType::Shadowstep));
  EXPECT_EQ(Slots(), (std::vector<std::string>{"-", "-", "-", "-", "-", "-", "6", "7x"}));
  EXPECT_EQ(strip->SelectedIndex(), 6);
  Frames(30);
  EXPECT_NEAR(strip->ScrollPosition(), CentredScroll(6), 0.5f);
  // The used cell keeps its place and turns grey, while the mark moves on to slot 6.
  EXPECT_EQ(CellOf(7)->_imgIcon.Get()->Material, "m_ui_gray");
  EXPECT_TRUE(CellOf(6)->_imgSelected.Get()->ActiveSelf());
  EXPECT_FALSE(CellOf(7)->_imgSelected.Get()->ActiveSelf());
  EXPECT_LT(CellOf(6)->_imgCd.Get()->FillAmount, 1.f) << "the cooldown sweep runs";

  // The last one fires: nothing stays marked and the strip goes back to the first skill.
  EventManager::Notify(GameEvent::GameplayUseSkill, EventParams(GameSkillType::Backstab));
  EXPECT_EQ(strip->SelectedIndex(), -1);
  Frames(30);
  // Slot 7 holds the first skill to fire, so the strip returns there although nothing is selected.
  EXPECT_NEAR(strip->ScrollPosition(), CentredScroll(7), 0.5f);
  EXPECT_FALSE(CellOf(6)->_imgSelected.Get()->ActiveSelf());

  // The ambush is ready again: the greying clears.
  EventManager::Notify(GameEvent::GameplayRefreshSkillCompleted);
  EXPECT_EQ(Slots(), (std::vector<std::string>{"-", "-", "-", "-", "-", "-", "6", "7"}));
  EXPECT_EQ(strip->SelectedIndex(), 7);
}

TEST_F(SkillStripTest, ABoostRebuildsTheStripInItsOrder) {
  Own(GameSkillType::LightningStrike);
  strip->Init();
  // Firing the first skill before the boost shows that the rebuild also clears the used mark: no
  // "x" is left afterwards.
  EventManager::Notify(GameEvent::GameplayUseSkill, EventParams(GameSkillType::LightningStrike));
  Own(GameSkillType::DeathMark);
  EventManager::Notify(GameEvent::GameplayBoostSkill);
  EXPECT_EQ(Slots(), (std::vector<std::string>{"-", "-", "-", "-", "-", "-", "9", "10"}));
  EXPECT_EQ(strip->SelectedIndex(), 7);
}

class SkillListTest : public screentest::ScreenWorld {
 protected:
  void Own(GameSkillType t) {
    GamePlayerSkillManager::Instance().AddSkill(
        std::make_shared<GameSkill>(*ConfigCtl::Instance().FindLevelSkillConfig(t)));
  }
};

TEST_F(SkillListTest, ListsOwnedSkillsAndExplainsTheFourBasics) {
  Own(GameSkillType::Backstab);
  // Adding the same type again raises its level instead of making a second entry, hence two rows
  // for three calls, with the first at Lv.2.
  Own(GameSkillType::Backstab);
  Own(GameSkillType::Thriller);
  engine::GameObject* go = Open(GameplaySkillList::KEY);
  Frames(1);
  engine::Transform* list = go->GetTransform().Find("Panel/Skills");
  ASSERT_EQ(list->ChildCount(), 2);
  EXPECT_EQ(TextOf(list->GetChild(0)->GetGameObject(), "Text_Level"), "Lv.2");
  EXPECT_EQ(TextOf(list->GetChild(1)->GetGameObject(), "Text_Level"), "Lv.1");

  const char* names[] = {"伏击", "疾跑", "潜行", "消失"};
  for (int i = 1; i <= 4; ++i) {
    // The four entries are named "1" to "4" in the layout, the same keys that DefaultSkillText
    // takes.
    Click(*go, "Panel/Defaults/" + std::to_string(i));
    EXPECT_EQ(TextOf(*go, "SkillDesc/Text_Name"), names[i - 1]);
    EXPECT_EQ(TextOf(*go, "SkillDesc/Text_Desc"), GameplaySkillList::DefaultSkillText(std::to_string(i)).second);
  }
  EXPECT_EQ(
      GameplaySkillList::DefaultSkillText("3").second,
      "不会被敌人的警戒范围发现，只有出现在敌人的视野中才会被发现，离开战斗或结束疾跑3秒后，进入潜行并且刷新所有技能"
      "！");
  // A key outside the four gives an empty name and no failure.
  EXPECT_EQ(GameplaySkillList::DefaultSkillText("5").first, "");
  Click(list->GetChild(0)->GetGameObject(), "");
  const LevelSkill* backstab = ConfigCtl::Instance().FindLevelSkillConfig(GameSkillType::Backstab);
  // Level 2 is asked for because the skill was added twice; the box has to describe the owned
  // level, not the first.
  EXPECT_EQ(TextOf(*go, "SkillDesc/Text_Name"), backstab->GetValue(2)->Name);
  EXPECT_EQ(TextOf(*go, "SkillDesc/Text_Desc"), backstab->GetDesc(2));
  Click(*go, "SkillDesc");
  // A closed box is moved aside and not deactivated, so its position is checked rather than its
  // visibility.
  EXPECT_FLOAT_EQ(Child(*go, "SkillDesc")->GetTransform().LocalPosition().x, DescPopup::C_HIDDEN_X);
}

TEST_F(SkillListTest, ABoxNearTheRightEdgeOpensToTheLeftWithTextsReadingNormally) {
  engine::GameObject* go = Open(GameplaySkillList::KEY);
  Frames(1);
  engine::GameObject& box = *Child(*go, "SkillDesc");
  struct Case {
    const char* target;
    bool mirrored;
  };
  for (Case c : {Case{"Panel/Defaults/1", false}, Case{"Panel/Defaults/4", true}}) {
    Click(*go, c.target);
    EXPECT_EQ(DescPopup::IsMirrored(box), c.mirrored) << c.target;
    // The scales of box and text multiply, so their product must be 1 either way: a box flipped to
    // -1 needs its text at -1 too, since -1 * -1 = 1.
    float textScale = Child(box, "Text_Name")->GetTransform().LocalScale().x;
    EXPECT_FLOAT_EQ(textScale * box.GetTransform().LocalScale().x, 1.f) << "the text reads normally";
  }
}

}  // namespace
}  // namespace tolvek
