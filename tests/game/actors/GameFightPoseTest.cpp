/*
 * Sends stealth events through EventManager and checks how the fight-pose widget of the main scene
 * answers: its countdown text, icon sprite, fill image and the active flags of its parts. The
 * fixture runs one frame before a test begins, because an event sent earlier would find no
 * handler. The widget reacts to an event at once, so checks can follow directly, while the
 * countdown moves only as frames pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainRootSupport.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/actors/GameFightPose.h"

namespace tolvek {
namespace {

using actortest::MainRootWorld;

class FightPoseTest : public MainRootWorld {
 protected:
  void SetUp() override {
    MainRootWorld::SetUp();
    engine.Frame();  // Start: handlers registered
  }
  // Inactive ones too, which GameObject::Find does not see.
  engine::GameObject& Part(const char* name) {
    return root->GetTransform().Find(std::string("UIGameplay/FightPose/") + name)->GetGameObject();
  }
  engine::ui::Image* Img(const char* name) { return Part(name).GetComponent<engine::ui::Image>(); }
  std::string Text() { return Part("TextCountdown").GetComponent<engine::ui::Text>()->GetText(); }
  std::string IconName() {
    auto sprite = Img("Icon")->GetSprite();
    // A missing sprite reads as an empty name, so the comparison fails instead of dereferencing
    // null.
    return sprite ? sprite->Name : "";
  }
  bool Shown(const char* name) { return Part(name).ActiveSelf(); }
};

TEST_F(FightPoseTest, ACountdownShowsWholeSecondsThenTheSneakingLook) {
  EventManager::Notify(GameEvent::GameplayOpenSneaking, EventParams(3.f));
  // Collects each change of the text once. 200 frames of 1/60 s are about 3.3 s, enough to pass
  // the end of the 3 s countdown.
  std::vector<std::string> texts;
  for (int i = 0; i < 200; ++i) {
    if (texts.empty() || texts.back() != Text()) texts.push_back(Text());
    engine.Frame();
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"3", "2", "1", ""}));
  EXPECT_EQ(IconName(), "youxi_79");
  EXPECT_TRUE(Shown("Circle"));
  EXPECT_FLOAT_EQ(Img("CD")->FillAmount, 0.f);
}

TEST_F(FightPoseTest, ASecondCountdownRestartsFromFull) {
  EventManager::Notify(GameEvent::GameplayOpenSneaking, EventParams(3.f));
  // 100 frames take about 1.67 s and leave 1.33 s, shown as 2: the text rounds the remaining time
  // up.
  Frames(100);
  EXPECT_EQ(Text(), "2");
  EventManager::Notify(GameEvent::GameplayOpenSneaking, EventParams(3.f));
  EXPECT_EQ(Text(), "3");
  EXPECT_FLOAT_EQ(Img("CD")->FillAmount, 1.f);
  Frames(100);
  EXPECT_EQ(Text(), "2") << "counted from the restart";
}

TEST_F(FightPoseTest, StealthEventsSwitchTheLook) {
  EventManager::Notify(GameEvent::GameplayOpenFightPose);
  EXPECT_EQ(IconName(), "youxi_80");
  EXPECT_TRUE(Shown("Eff1"));
  EXPECT_TRUE(Shown("Eff2"));
  EventManager::Notify(GameEvent::GameplayCloseFightPose, EventParams(false));
  EXPECT_FALSE(Shown("Eff1"));
  EXPECT_EQ(IconName(), "youxi_80") << "a visible player keeps the icon";
  EXPECT_FALSE(Shown("Circle"));
  // The payload says whether the player is sneaking: true brings the sneaking icon and circle,
  // false hides the circle and leaves the icon.
  EventManager::Notify(GameEvent::GameplayCloseFightPose, EventParams(true));
  EXPECT_EQ(IconName(), "youxi_79");
  EXPECT_TRUE(Shown("Circle"));
  EventManager::Notify(GameEvent::GameplayOpenSneaking, EventParams(3.f));
  EventManager::Notify(GameEvent::GameplayCloseSneaking);
  EXPECT_EQ(Text(), "");
  EXPECT_FALSE(Shown("Circle"));
  EventManager::Notify(GameEvent::GameplayOpenSneaking, EventParams(3.f));
  EventManager::Notify(GameEvent::GameplayImmediatelySneaking);
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(IconName(), "youxi_79");
  EXPECT_TRUE(Shown("Circle"));
  Frames(200);
  EXPECT_EQ(Text(), "") << "the stopped countdown writes nothing later";
}

}  // namespace
}  // namespace tolvek
