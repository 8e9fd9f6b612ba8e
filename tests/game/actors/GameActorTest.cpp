/*
 * Drives actors from the outside and reads back their hit points, buffs, animator and navigation
 * agent. All but the attribute test build their actor in the ActorWorld fixture. Hits and speed
 * changes are checked straight after the call, while the walking tests first run two frames so
 * that the mesh is baked and the agent stands on it. Death happens once: it empties the buffs and
 * sets the Dead trigger, and a later hit changes neither the trigger nor the time scale.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "ActorTestSupport.h"
#include "game/actors/GameActorAttr.h"
#include "game/actors/GameBuff.h"
#include "game/data/FightAttrData.h"

namespace tolvek {
namespace {

using actortest::ActorWorld;

// Records which virtual slots the animation frames reached.
class RecordingActor : public GameActor {
 public:
  // One entry per call, in call order; the completed entries carry their index, so the argument is
  // checked along with the slot.
  std::vector<std::string> Calls;
  void OnAttack1() override { Calls.push_back("attack1"); }
  void OnAttack2() override { Calls.push_back("attack2"); }
  void OnDead() override { Calls.push_back("dead"); }
  void OnAttackCompleted(int index) override { Calls.push_back("completed " + std::to_string(index)); }
};

// A buff that raises the damage its owner takes: with value 0.5 a hit of 10 costs 15. Its 10 s
// outlast the tests here, except where one shortens them.
LevelBuff HurtBoost(int id, float value) {
  LevelBuff b;
  b.Id = id;
  b.Type = GameBuffType::BUFF;
  b.EffectType = GameBuffEffectType::HurtDamageBoost;
  b.Duration = 10.f;
  b.Interval = 10.f;
  b.Value = value;
  return b;
}

TEST(GameActorAttrTest, HitPointFractionIsGuardedAgainstAnEmptyMaximum) {
  struct Case {
    int64_t hp, maxHp;
    float percent;
  };
  // A maximum of 0 or below gives a fraction of 0, whatever the hit points are.
  for (const Case& c : std::vector<Case>{{50, 100, 0.5f}, {0, 100, 0.f}, {100, 0, 0.f}, {0, 0, 0.f}, {5, -1, 0.f}}) {
    // The values are in the order HP, ATK, MaxHP, here and wherever BaseAttr is assigned.
    GameActorAttr attr{c.hp, 10, c.maxHp};
    EXPECT_FLOAT_EQ(attr.GetNormalHPPercent(), c.percent) << c.hp << "/" << c.maxHp;
  }
  GameActorAttr attr{1, 2, 3};
  attr.From(nullptr);
  EXPECT_EQ(attr.HP, 1) << "a missing record changes nothing";
  FightAttrData saved;
  saved.Hp = 7;
  saved.Atk = 8;
  saved.MaxHp = 9;
  attr.From(&saved);
  EXPECT_EQ(attr.HP, 7);
  EXPECT_EQ(attr.ATK, 8);
  EXPECT_EQ(attr.MaxHP, 9);
}

TEST_F(ActorWorld, SpeedAndAnimationRateFollowTheTimeScale) {
  auto* actor = MakeActor<GameActor>("Actor", {0, 0, 0});
  struct Case {
    float timeScale, speed, currentSpeed, rate;
  };
  // The rows fit a rate of half the current speed, held between the time scale and 2.5: speed 10
  // gives 5, cut to 2.5, and speed 0.3 at scale 0.2 gives 0.15, raised to 0.2.
  const std::vector<Case> cases = {
      {1.f, 4.f, 4.f, 2.f},     {1.f, 10.f, 10.f, 2.5f}, {1.f, 1.f, 1.f, 1.f},
      {0.2f, 1.5f, 0.3f, 0.2f}, {0.2f, 10.f, 2.f, 1.f},  {2.f, 1.f, 2.f, 2.f},
  };
  for (const Case& c : cases) {
    // The scale goes first, because a new scale reaches the speed only when the speed is next set
    // up.
    actor->SetTimeScale(c.timeScale, -1.f);
    actor->SetupSpeed(c.speed);
    EXPECT_FLOAT_EQ(actor->CurrentSpeed(), c.currentSpeed) << c.timeScale << " x " << c.speed;
    EXPECT_FLOAT_EQ(actor->ActorAnimator()->Speed, c.rate) << c.timeScale << " x " << c.speed;
  }
}

TEST_F(ActorWorld, HitsTruncateStopAtZeroAndKillOnce) {
  auto* actor = MakeActor<GameActor>("Actor", {0, 0, 0});
  actor->BaseAttr() = {100, 10, 100};
  actor->AddBuff(GameBuff::Create(HurtBoost(1, 0.5f)));
  actor->Hurt(GameActorDamage{10, false});
  EXPECT_EQ(actor->BaseAttr().HP, 85) << "a 0.5 hurt boost turns 10 into 15";
  // Boosts with different ids add up before they multiply: 1 + 0.5 + 0.25 = 1.75.
  actor->AddBuff(GameBuff::Create(HurtBoost(2, 0.25f)));
  actor->Hurt(GameActorDamage{3, false});
  EXPECT_EQ(actor->BaseAttr().HP, 80) << "1.75 x 3 = 5.25 is truncated to 5";

  actor->Hurt(GameActorDamage{1000, false});
  EXPECT_EQ(actor->BaseAttr().HP, 0) << "never below 0";
  EXPECT_TRUE(actor->IsDead());
  EXPECT_TRUE(actor->BuffManager().Buffs().empty()) << "death ends the buffs";
  EXPECT_TRUE(actor->ActorAnimator()->GetBool("Dead"));

  // A second death would put the time scale back to 1; it must not happen.
  actor->ActorAnimator()->ResetTrigger("Dead");
  actor->SetTimeScale(0.2f, -1.f);
  actor->Hurt(GameActorDamage{1000, false});
  EXPECT_FLOAT_EQ(actor->TimeScale(), 0.2f);
  // The trigger was cleared by hand above, so only a second death could have set it again.
  EXPECT_FALSE(actor->ActorAnimator()->GetBool("Dead")) << "the death is not replayed";
}

TEST_F(ActorWorld, HugeHitsAndBoostsStayInRange) {
  auto* actor = MakeActor<GameActor>("Actor", {0, 0, 0});
  actor->BaseAttr() = {std::numeric_limits<int64_t>::max(), 1, std::numeric_limits<int64_t>::max()};
  // The boosted hit is about 9.2e18 x 1e30 = 9.2e48, far beyond int64 and even float. It must
  // still end at 0 hit points and not wrap round to a heal.
  actor->AddBuff(GameBuff::Create(HurtBoost(1, 1e30f)));
  actor->Hurt(GameActorDamage{std::numeric_limits<int64_t>::max(), false});
  EXPECT_EQ(actor->BaseAttr().HP, 0);
  EXPECT_TRUE(actor->IsDead());
}

TEST_F(ActorWorld, AStoppedActorTakesNoDamageAndNoLongerSteps) {
  auto* actor = MakeActor<GameActor>("Actor", {0, 0, 0});
  actor->BaseAttr() = {10, 1, 10};
  actor->Stop();
  actor->Hurt(GameActorDamage{1000, false});
  EXPECT_EQ(actor->BaseAttr().HP, 10);
  EXPECT_FALSE(actor->IsDead());
  EXPECT_TRUE(actor->Agent()->IsStopped);

  // Buffs freeze with it.
  LevelBuff b = HurtBoost(1, 0.1f);
  b.Duration = 0.1f;
  actor->BuffManager().AddBuff(GameBuff::Create(b));
  // Half a second is five times the buff's 0.1 s, so a buff that still ticked would be gone by
  // now.
  Frames(30);
  EXPECT_EQ(actor->BuffManager().Buffs().size(), 1u);
}

TEST_F(ActorWorld, AnimationFramesReachTheSubclass) {
  auto* actor = MakeActor<RecordingActor>("Actor", {0, 0, 0});
  GameActorAnimEvent* events = actor->Display()->EventHandler.Get();
  ASSERT_NE(events, nullptr);
  events->OnAttack1();
  events->OnAttack2();
  events->OnAttackCompleted(3);
  events->OnDead();
  events->OnSkill();  // bound by the player only: nothing here
  EXPECT_EQ(actor->Calls, (std::vector<std::string>{"attack1", "attack2", "completed 3", "dead"}));
  // The animator's events land on the relay by name.
  events->OnAnimationEvent("OnAttackCompleted", engine::AnimEventArg{2, 0.f, ""});
  // The relay passes on the event's integer argument, 2, as the attack index.
  EXPECT_EQ(actor->Calls.back(), "completed 2");
}

TEST_F(ActorWorld, ATimedScaleReachesSpeedOnlyAtTheNextChangeAndEndsAfterItsDuration) {
  auto* actor = MakeActor<GameActor>("Actor", {0, 0, 0}, 2.f);
  Frames(2);  // the mesh bakes, the agent finds it
  actor->RunTo({10, 0, 0});
  EXPECT_FLOAT_EQ(actor->CurrentSpeed(), 2.f);
  actor->SetTimeScale(0.2f, 1.5f);
  Frames(2);
  EXPECT_FLOAT_EQ(actor->CurrentSpeed(), 2.f) << "same destination, same speed";
  // The second order to the same place is what picks up the scale: 2 x 0.2 = 0.4.
  actor->RunTo({10, 0, 0});
  EXPECT_FLOAT_EQ(actor->CurrentSpeed(), 0.4f);
  // 1.5 s of game time at 60 frames a second, plus the frame that notices it.
  int frames = 0;
  // Two frames have already run since the scale was set, so the count comes out just under 90. The
  // limit of 200 ends the loop if the scale never returns.
  while (actor->TimeScale() != 1.f && frames < 200) {
    engine.Frame();
    ++frames;
  }
  EXPECT_NEAR(frames, 90, 2);
  EXPECT_FLOAT_EQ(actor->CurrentSpeed(), 2.f) << "the walking speed comes back";
}

TEST_F(ActorWorld, RunsAtItsOwnSpeedAndStandsOnceArrived) {
  auto* actor = MakeActor<GameActor>("Actor", {0, 0, 0}, 3.f);
  Frames(2);
  ASSERT_TRUE(actor->Agent()->IsOnNavMesh());
  EXPECT_FALSE(actor->IsMoving()) << "no destination yet";
  actor->RunTo({6, 0, 0});
  EXPECT_TRUE(actor->IsMoving());
  EXPECT_EQ(actor->ActorAnimator()->GetInteger("Movement Speed"), GameActor::C_ANIM_RUN);
  Frames(30);
  // The agent eases in but then moves at the imposed 3 units a second.
  EXPECT_NEAR(actor->Agent()->Velocity().Length(), 3.f, 1e-3f);
  // 150 frames in all are 2.5 s; 6 units at 3 a second take 2 s, which leaves time for easing in
  // and stopping.
  Frames(120);
  // The fixture's agents stop 0.1 short of their goal, so the actor need not reach it exactly.
  EXPECT_LT(engine::Vec3::Distance(actor->GetTransform().Position(), {6, 0, 0}), 0.15f);
  EXPECT_FALSE(actor->IsMoving());
  EXPECT_EQ(actor->ActorAnimator()->GetInteger("Movement Speed"), 0) << "the late step stops the run animation";
}

}  // namespace
}  // namespace tolvek
