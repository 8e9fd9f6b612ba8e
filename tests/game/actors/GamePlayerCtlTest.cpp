/*
 * Runs a real player in the main scene and checks sneaking, sprinting, stamina and the health bar
 * over time. Sprinting breaks stealth; releasing the joystick starts a three-second countdown back
 * to it, which the fight pose pauses; a kill forces sneaking at once for a limited time. The tests
 * drive the player as the joystick would, with one move call per frame, and count frames of 1/60 s
 * to measure durations. State is read from the player, from its bar, and from the events it sends,
 * which StealthEvents records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainRootSupport.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/actors/GamePlayerCtl.h"
#include "game/actors/GamePlayerHealthy.h"
#include "game/actors/GameSkill.h"
#include "game/core/StringEx.h"

namespace tolvek {
namespace {

using actortest::LoadConfigWithInnates;
using actortest::MainRootWorld;
using actortest::Talent;

// The stealth events as they arrive, a run of the same event (and payload) kept once.
class StealthEvents {
 public:
  // Listeners are registered under this object's address, and the destructor removes them by the
  // same key. The recorder therefore only hears events sent during its own lifetime.
  StealthEvents() {
    for (GameEvent e :
         {GameEvent::GameplayOpenSneaking, GameEvent::GameplayCloseSneaking, GameEvent::GameplayOpenFightPose,
          GameEvent::GameplayCloseFightPose, GameEvent::GameplayImmediatelySneaking}) {
      EventManager::AddListener(e, this, [this, e](const EventParams& p) {
        // An entry is the event's number followed by its payload, if there is one: a float is cut
        // to whole seconds, as in 20(3), and a bool is spelled out, as in 23(visible).
        std::string entry = std::to_string(static_cast<int>(e));
        if (const float* f = p.Get<float>()) entry += "(" + std::to_string(static_cast<int>(*f)) + ")";
        if (const bool* b = p.Get<bool>()) entry += *b ? "(sneaking)" : "(visible)";
        if (Seen.empty() || Seen.back() != entry) Seen.push_back(entry);
        // Counts every arrival, including the repeats that Seen leaves out.
        ++Count[static_cast<int>(e)];
      });
    }
  }
  ~StealthEvents() {
    for (GameEvent e :
         {GameEvent::GameplayOpenSneaking, GameEvent::GameplayCloseSneaking, GameEvent::GameplayOpenFightPose,
          GameEvent::GameplayCloseFightPose, GameEvent::GameplayImmediatelySneaking}) {
      EventManager::RemoveListener(e, this);
    }
  }
  // The listeners hold the address of this object, so a copy would receive nothing and its
  // destructor would have nothing of its own to remove.
  StealthEvents(const StealthEvents&) = delete;
  StealthEvents& operator=(const StealthEvents&) = delete;
  std::vector<std::string> Seen;
  std::map<int, int> Count;
};

// Holds the fight pose open from `from` for `length` seconds of game time, as an attack would.
struct PoseHolder : engine::Component {
  // Must be set before the window opens, since Update dereferences it there without a check.
  GamePlayerCtl* player = nullptr;
  float from = 0.f, length = 0.f, t = 0.f;
  void Update() override {
    t += engine::Time::DeltaTime();
    // With a length of 0 the two conditions exclude each other, so the pose is never opened; one
    // test case relies on this.
    if (t > from && t <= from + length) player->OpenFightPose();
  }
};

class PlayerTest : public MainRootWorld {
 protected:
  void SetUp() override {
    MainRootWorld::SetUp();
    player = MakeActor<GamePlayerCtl>("Player", {0, 0, 0});
    Frames(2);  // the mesh bakes, the agent finds it
    ASSERT_TRUE(player->Agent()->IsOnNavMesh());
  }
  // Frames of sprinting (or walking) towards a point far ahead, as the joystick drives it every frame.
  void Sprint(int frames) {
    // The goal is set again one unit ahead of the current position in each frame, so the player
    // never arrives and keeps moving for the whole count.
    for (int i = 0; i < frames; ++i) {
      player->SprintTo(player->GetTransform().Position() + engine::Vec3{0, 0, 1});
      engine.Frame();
    }
  }
  void Walk(int frames) {
    for (int i = 0; i < frames; ++i) {
      player->SneakingRunTo(player->GetTransform().Position() + engine::Vec3{0, 0, 1});
      engine.Frame();
    }
  }
  void Release() {
    player->OnJoystickTouchUp();
    player->StopMove();
  }
  GamePlayerHealthy* Bar() { return player->Healthy(); }

  GamePlayerCtl* player = nullptr;
};

TEST_F(PlayerTest, TheMapStartsSneakingWithAFullBarOverTheAssassin) {
  EXPECT_TRUE(player->IsSneaking());
  EXPECT_FLOAT_EQ(player->PhysicalStrength(), 100.f);
  ASSERT_NE(Bar(), nullptr) << "the shipped main scene carries the player bar";
  EXPECT_TRUE(Bar()->GetGameObject().ActiveSelf());
  EXPECT_EQ(Bar()->Target.Get(), &player->GetGameObject());
  EXPECT_EQ(Bar()->HpText()->GetText(), "1000");
  EXPECT_FLOAT_EQ(Bar()->NormalHP()->FillAmount, 1.f);
  // Half transparency is the look of the sneaking player.
  EXPECT_FLOAT_EQ(actortest::MaterialFloat(*player->Display(), "_Alpha"), 0.5f);
}

TEST_F(PlayerTest, StealthEventsFollowSprintReleaseCalmAndKill) {
  StealthEvents events;
  engine::Vec3 start = player->GetTransform().Position();
  Frames(2);
  Sprint(60);
  EXPECT_GT(player->GetTransform().Position().z - start.z, 4.f) << "about a second at sprint speed 5";
  EXPECT_FALSE(player->IsSneaking());
  Release();
  EXPECT_FLOAT_EQ(player->PrepareSneakingTime(), 3.f);
  // Three seconds are 180 frames. The checks after 179 and 182 frames enclose that moment and
  // leave a little room for the frame in which the pose closes.
  Frames(179);
  EXPECT_FALSE(player->IsSneaking());
  Frames(3);
  EXPECT_TRUE(player->IsSneaking()) << "three calm seconds";
  player->KilledMonster();
  Frames(2);
  // Event 20 carries the countdown's seconds and 23 tells whether the player is sneaking. Read in
  // order: idle sneaking, stealth broken and pose opened by the sprint, countdown started by the
  // release, pose closed while still visible, sneaking again after the countdown, then 24 from the
  // kill and sneaking as before.
  EXPECT_EQ(events.Seen, (std::vector<std::string>{"23(sneaking)", "21", "22", "20(3)", "23(visible)", "23(sneaking)",
                                                   "24", "23(sneaking)"}));
}

TEST_F(PlayerTest, StaminaCostsAndSpeedsWithAndWithoutForceSneaking) {
  struct Case {
    const char* what;
    bool forceSneak;
    float start;  // stamina before the sprint
    float stamina, speed;
    bool sneaking, hearable, poseOpened;
  };
  // One second of sprinting from full costs 11 stamina in all. With only 5 left, stamina stops at
  // 0 and the speed falls to the walking 1.5, though the player still counts as sprinting. During
  // force-sneaking the sprint costs nothing and stays silent.
  const std::vector<Case> cases = {
      {"sprint from full", false, 100.f, 89.f, 5.f, false, true, true},
      {"sprint with 5 left", false, 5.f, 0.f, 1.5f, false, true, false},
      {"sprint while force-sneaking", true, 100.f, 100.f, 5.f, true, false, true},
  };
  for (const Case& c : cases) {
    // Brings the player to a known state: any force-sneaking ends, stamina is driven down to its
    // floor of 0, and adding the start value then gives exactly that value.
    player->CloseSneak();
    player->UpdatePhysicalStrength(-1000.f);
    player->UpdatePhysicalStrength(c.start);
    // A kill also refills stamina, so it has to come after the start value is set; the case that
    // uses it starts at 100 anyway.
    if (c.forceSneak) player->KilledMonster();
    // Created after the preparation, so that the count covers this case's sprint alone.
    StealthEvents events;
    Sprint(60);
    EXPECT_NEAR(player->PhysicalStrength(), c.stamina, 0.05f) << c.what;
    EXPECT_FLOAT_EQ(player->CurrentSpeed(), c.speed) << c.what;
    EXPECT_TRUE(player->IsSprint()) << c.what << ": still sprinting";
    EXPECT_EQ(player->IsSneaking(), c.sneaking) << c.what;
    EXPECT_EQ(player->CanBeHearing(), c.hearable) << c.what;
    EXPECT_EQ(events.Count[static_cast<int>(GameEvent::GameplayOpenFightPose)] > 0, c.poseOpened) << c.what;
    Release();
    Frames(200);  // force-sneaking runs out
  }
  // Walking refills a second's worth.
  player->UpdatePhysicalStrength(-50.f);
  float before = player->PhysicalStrength();
  Walk(60);
  EXPECT_NEAR(player->PhysicalStrength() - before, 1.f, 0.05f);
}

TEST_F(PlayerTest, InnatesAndTheStaminaSkillShapeTheNumbers) {
  struct Case {
    const char* what;
    std::vector<nlohmann::json> talents;
    std::vector<Innate> owned;
    float atten, restore, walk, sprint;
  };
  // Consumption innates lower the rate of 1, to 0.5 for 50 % and to 0.75 for a fixed 0.25, while
  // recovery innates raise it. Speed innates act on both speeds: 20 % turns 1.5 and 5 into 1.8 and
  // 6, and a fixed 0.5 is added to each.
  const std::vector<Case> cases = {
      {"none", {}, {}, 1.f, 1.f, 1.5f, 5.f},
      {"consume -50 %", {Talent(6, 2, 50, 0)}, {{6, 1}}, 0.5f, 1.f, 1.5f, 5.f},
      {"consume -0.25 fixed", {Talent(6, 1, 0.25f, 0)}, {{6, 1}}, 0.75f, 1.f, 1.5f, 5.f},
      {"recovery +1 fixed", {Talent(5, 1, 1, 0)}, {{5, 1}}, 1.f, 2.f, 1.5f, 5.f},
      {"recovery +50 %", {Talent(5, 2, 50, 0)}, {{5, 1}}, 1.f, 1.5f, 1.5f, 5.f},
      {"speed +20 %", {Talent(3, 2, 20, 0)}, {{3, 1}}, 1.f, 1.f, 1.8f, 6.f},
      {"speed +0.5 fixed", {Talent(3, 1, 0.5f, 0)}, {{3, 1}}, 1.f, 1.f, 2.f, 5.5f},
  };
  for (const Case& c : cases) {
    // The same player serves all the cases, so the getters must follow the innates owned at the
    // moment of the call and not values taken at the start.
    LoadConfigWithInnates(c.talents);
    DataCtl::Instance().Innates = c.owned;
    EXPECT_FLOAT_EQ(player->PhysicalStrengthAtten(), c.atten) << c.what;
    EXPECT_FLOAT_EQ(player->PhysicalStrengthRestore(), c.restore) << c.what;
    EXPECT_FLOAT_EQ(player->GetMoveSpeed(), c.walk) << c.what;
    EXPECT_FLOAT_EQ(player->GetSprintSpeed(), c.sprint) << c.what;
  }
  // The stamina skill raises the maximum.
  nlohmann::json doc = test::SmallConfigDocument();
  doc["skill"].push_back({{"type", 11},
                          {"level", 1},
                          {"name", "体魄"},
                          {"data", 50},
                          {"buff", 0},
                          {"icon", "s"},
                          {"smallIcon", "s"},
                          {"describe", "{0}"},
                          {"sound", ""},
                          {"skillEffect", ""}});
  ASSERT_TRUE(ConfigCtl::Instance().LoadFromText(doc.dump(), "skill.json").Ok());
  // Picking the skill is enough: the maximum goes from 100 to 150 without creating the player
  // again.
  GamePlayerSkillManager::Instance().AddSkill(
      std::make_shared<GameSkill>(*ConfigCtl::Instance().FindLevelSkillConfig(GameSkillType::PhysicalStrengthBoost)));
  EXPECT_FLOAT_EQ(player->MaxPhysicalStrength(), 150.f);
}

TEST_F(PlayerTest, TheFightPosePausesTheSneakCountdown) {
  struct Case {
    float poseFrom, poseLength;
    int sneakFrame;  // frames after the release at which sneaking begins
  };
  // The pose adds its own length to the 180 frames of the countdown: 2 s make 300 and 1 s makes
  // 240. When it opens does not matter, as long as that is before the countdown ends.
  for (const Case& c : std::vector<Case>{{0.f, 0.f, 180}, {1.f, 2.f, 300}, {0.5f, 1.f, 240}}) {
    Sprint(10);
    Release();
    // Created after the release, so the holder's clock and the countdown start together.
    auto* holder = engine::GameObject::Create("PoseHolder")->AddComponent<PoseHolder>();
    holder->player = player;
    holder->from = c.poseFrom;
    holder->length = c.poseLength;
    int frames = 0;
    // The limit of 600 frames ends the loop if sneaking never begins, and the check below then
    // fails.
    while (!player->IsSneaking() && frames < 600) {
      engine.Frame();
      ++frames;
    }
    EXPECT_NEAR(frames, c.sneakFrame, 3) << "pose from " << c.poseFrom << " for " << c.poseLength;
    engine::Destroy(&holder->GetGameObject());
  }
}

TEST_F(PlayerTest, WalkingKeepsTheCountdownAndASprintRestartsIt) {
  Sprint(10);
  Release();
  // 60 frames take one second off the three, and the 30 walking frames below take another half,
  // leaving 1.5.
  Frames(60);
  EXPECT_NEAR(player->PrepareSneakingTime(), 2.f, 0.02f);
  Walk(30);
  EXPECT_NEAR(player->PrepareSneakingTime(), 1.5f, 0.02f) << "walking does not start a second countdown";
  Sprint(5);
  EXPECT_FLOAT_EQ(player->PrepareSneakingTime(), 0.f) << "a sprint ends it";
  Release();
  EXPECT_FLOAT_EQ(player->PrepareSneakingTime(), 3.f) << "lifting the finger after a sprint starts it afresh";
  // The sprint's fight pose closes in the first calm frame; the countdown runs from the next.
  Walk(2);
  EXPECT_NEAR(player->PrepareSneakingTime(), 3.f - 1.f / 60.f, 1e-4f);
}

TEST_F(PlayerTest, KillsForceSneakForThreeSecondsPlusTheInnate) {
  struct Case {
    std::vector<nlohmann::json> talents;
    std::vector<Innate> owned;
    float seconds;
  };
  // The base is 3 s: 50 % more makes 4.5, and a fixed 1 makes 4.
  const std::vector<Case> cases = {
      {{}, {}, 3.f}, {{Talent(10, 2, 50, 0)}, {{10, 1}}, 4.5f}, {{Talent(10, 1, 1, 0)}, {{10, 1}}, 4.f}};
  for (const Case& c : cases) {
    LoadConfigWithInnates(c.talents);
    DataCtl::Instance().Innates = c.owned;
    player->CloseSneak();
    // Takes stamina well below the maximum, so that the refill by the kill can be seen.
    player->UpdatePhysicalStrength(-60.f);
    player->KilledMonster();
    EXPECT_FLOAT_EQ(player->ForceSneakingTime(), c.seconds);
    EXPECT_FLOAT_EQ(player->PhysicalStrength(), 100.f) << "full";
    EXPECT_TRUE(player->IsSneaking());
    EXPECT_FALSE(player->CanBeHearing());
    EXPECT_TRUE(Bar()->ForceSneakingTime()->GetTransform().Parent()->GetGameObject().ActiveSelf());
    // The numbers above hold right after the kill; one frame passes before the bar's colour is
    // checked.
    Frames(1);
    EXPECT_EQ(Bar()->PhysicalStrength()->GetColor(), StringEx::ToColor(GamePlayerHealthy::C_COLOR_FORCE_SNEAKING));
    // A strike reveals the assassin and ends the force-sneak at once.
    player->CloseSneak();
    EXPECT_FLOAT_EQ(player->ForceSneakingTime(), 0.f);
    EXPECT_FALSE(Bar()->ForceSneakingTime()->GetTransform().Parent()->GetGameObject().ActiveSelf());
    EXPECT_TRUE(player->CanBeHearing());
  }
}

TEST_F(PlayerTest, TheHitPointBarShowsWholeNumbersAndTrailsBehind) {
  player->BaseAttr().HP = 500;
  // The health was written directly, so the bar learns of it only through this event. Text and
  // main fill change at once, while the trailing fill still shows the old value until a frame
  // runs.
  EventManager::Notify(GameEvent::GameplayPlayerAttrChenged);
  EXPECT_EQ(Bar()->HpText()->GetText(), "500");
  EXPECT_FLOAT_EQ(Bar()->NormalHP()->FillAmount, 0.5f);
  ASSERT_FLOAT_EQ(Bar()->HpCache()->FillAmount, 1.f);
  engine.Frame();
  EXPECT_NEAR(Bar()->HpCache()->FillAmount, 1.f - 0.5f * 2.f / 60.f, 1e-4f) << "closes 2 x frame time of the gap";
  // Each frame closes 1/30 of the remaining gap, so the trailing fill approaches 0.5 without
  // jumping; ten seconds bring it well within the tolerance.
  Frames(600);
  EXPECT_NEAR(Bar()->HpCache()->FillAmount, 0.5f, 1e-3f);
}

TEST_F(PlayerTest, APlayerWithoutABarStillSprintsTiresAndKills) {
  engine::Destroy(&Bar()->GetGameObject());
  // Destruction takes effect with the frame, so the bar has to be gone before the second player is
  // created and looks for one.
  engine.Frame();
  auto* second = MakeActor<GamePlayerCtl>("Player2", {3, 0, 0});
  EXPECT_EQ(second->Healthy(), nullptr);
  Frames(2);
  for (int i = 0; i < 30; ++i) {
    second->SprintTo(second->GetTransform().Position() + engine::Vec3{1, 0, 0});
    engine.Frame();
  }
  EXPECT_LT(second->PhysicalStrength(), 90.f);
  second->KilledMonster();
  EXPECT_FLOAT_EQ(second->PhysicalStrength(), 100.f);
  // Health change, strike and release all reach code that would update a bar, and must work with
  // none present.
  second->BaseAttr().HP -= 1;
  EventManager::Notify(GameEvent::GameplayPlayerAttrChenged);
  second->CloseSneak();
  second->OnJoystickTouchUp();
  Frames(5);
  EXPECT_FLOAT_EQ(second->PhysicalStrength(), 100.f) << "refilling, held at the maximum";
}

}  // namespace
}  // namespace tolvek
