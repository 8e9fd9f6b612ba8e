/*
 * Checks how timed buffs trigger, add up, replace each other and end. The interval arithmetic is
 * tested on a lone GameBuff with hand-made steps; the other tests put buffs on actors and look at
 * the manager's list, its sums or the hit points left. A list holds one buff per id, and death
 * empties it, even while the manager is walking it. Poison needs its attacker at each trigger,
 * since the damage comes from the attacker's attributes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ActorTestSupport.h"
#include "game/actors/GameBuff.h"
#include "game/actors/GameBuffManager.h"

namespace tolvek {
namespace {

using actortest::ActorWorld;

// Each trigger costs the victim the value times the attacker's ATK: 0.2 x 100 = 20. An interval of
// 0 triggers on every step.
LevelBuff Poison(int id, float duration, float interval, float value) {
  LevelBuff b;
  b.Id = id;
  b.Type = GameBuffType::DEBUFF;
  b.Name = "poison";
  b.EffectType = GameBuffEffectType::DamageFromAttacker;
  b.Duration = duration;
  b.Interval = interval;
  b.Value = value;
  return b;
}

// A buff without an attacker. The tick test overwrites the duration and interval for each case.
LevelBuff Boost(int id, float value, GameBuffEffectType type = GameBuffEffectType::DamageBoost) {
  LevelBuff b;
  b.Id = id;
  b.Type = GameBuffType::BUFF;
  b.EffectType = type;
  b.Duration = 5.f;
  b.Interval = 1.f;
  b.Value = value;
  return b;
}

TEST(GameBuffTickTest, TriggersAtMostOncePerStepAndCarriesTheExcess) {
  struct Case {
    float interval, duration, dt;
    int steps;
    std::vector<int> triggerSteps;  // 1-based steps on which the buff triggered
  };
  // The cases cover 3.2, 7.5 and 0.4 s, all short of the 10 s duration, so expiry plays no part.
  // In the first, step 5 lands right on the interval (0.2 + 0.4 + 0.4 = 1), and reaching it is
  // enough to trigger.
  const std::vector<Case> cases = {
      // 0.4 s steps against a 1 s interval: 1.2 (carry 0.2), 2.0 (carry 0), 3.2 ...
      {1.f, 10.f, 0.4f, 8, {3, 5, 8}},
      // Steps longer than the interval still trigger once each; the excess is carried, not caught up.
      {1.f, 10.f, 2.5f, 3, {1, 2, 3}},
      // Interval 0: every step.
      {0.f, 10.f, 0.1f, 4, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    auto buff = GameBuff::Create(Boost(1, 0.1f));
    buff->Config.Interval = c.interval;
    buff->Config.Duration = c.duration;
    std::vector<int> fired;
    int step = 0;
    // The callback reads the loop's counter by reference, which is why step is declared outside
    // the loop.
    buff->OnInterval = [&](GameBuff&) { fired.push_back(step); };
    for (step = 1; step <= c.steps; ++step) buff->Tick(c.dt);
    EXPECT_EQ(fired, c.triggerSteps) << "interval " << c.interval << ", dt " << c.dt;
  }
}

TEST_F(ActorWorld, APoisonTicksAttackBasedDamageThreeTimesThenEnds) {
  auto* attacker = MakeActor<GameActor>("Attacker", {2, 0, 0});
  attacker->BaseAttr() = {100, 100, 100};
  auto* victim = MakeActor<GameActor>("Victim", {0, 0, 0});
  victim->BaseAttr() = {1000, 1, 1000};
  victim->AddBuff(GameBuff::Create(attacker, Poison(7, 3.f, 1.f, 0.2f), nullptr));
  std::vector<int64_t> hp;
  // 300 frames are 5 s, well past the 3 s duration, so a fourth trigger would show up in the list.
  for (int frame = 0; frame < 300; ++frame) {
    engine.Frame();
    // Only changes are recorded, so the list reads as the untouched value followed by one entry
    // per trigger.
    if (hp.empty() || hp.back() != victim->BaseAttr().HP) hp.push_back(victim->BaseAttr().HP);
  }
  // 3 s at one trigger a second makes three, the last falling at the very end of the duration,
  // where it must still count.
  EXPECT_EQ(hp, (std::vector<int64_t>{1000, 980, 960, 940}));
  EXPECT_TRUE(victim->BuffManager().Buffs().empty()) << "dropped once its duration is over";
}

TEST_F(ActorWorld, OneBuffPerIdAndTheReplacedOneEndsItsEffect) {
  auto* actor = MakeActor<GameActor>("Actor", {0, 0, 0});
  actor->BaseAttr() = {100, 1, 100};
  auto* oldEffect = engine::GameObject::Create("OldEffect", &actor->GetTransform());
  auto first = GameBuff::Create(nullptr, Boost(3, 0.2f), oldEffect);
  actor->AddBuff(first);
  // Ages the first buff by 2 of its 5 s, so that time carried over to its replacement would be
  // seen.
  first->Tick(2.f);
  auto* newEffect = engine::GameObject::Create("NewEffect", &actor->GetTransform());
  auto second = GameBuff::Create(nullptr, Boost(3, 0.2f), newEffect);
  actor->AddBuff(second);
  ASSERT_EQ(actor->BuffManager().Buffs().size(), 1u);
  EXPECT_EQ(actor->BuffManager().Buffs()[0], second);
  EXPECT_FLOAT_EQ(second->CurrentDurationTime(), 0.f) << "the duration restarts";
  // Destruction is only pending until a frame runs, so the old object can still be asked here.
  EXPECT_TRUE(oldEffect->IsDestroyPending()) << "the replaced buff's effect is ended";
  EXPECT_FALSE(newEffect->IsDestroyPending());

  // A pooled effect handed to both keeps living.
  auto third = GameBuff::Create(nullptr, Boost(3, 0.2f), newEffect);
  actor->AddBuff(third);
  EXPECT_FALSE(newEffect->IsDestroyPending());
}

TEST_F(ActorWorld, ValuesOfOneEffectTypeAddUp) {
  auto* actor = MakeActor<GameActor>("Actor", {0, 0, 0});
  actor->BaseAttr() = {100, 1, 100};
  EXPECT_FLOAT_EQ(actor->BuffManager().DamageBoost(), 0.f);
  // The ids differ on purpose: a repeated id would replace the earlier buff instead of adding to
  // it.
  actor->AddBuff(GameBuff::Create(Boost(1, 0.2f)));
  actor->AddBuff(GameBuff::Create(Boost(2, 0.3f)));
  actor->AddBuff(GameBuff::Create(Boost(4, 0.7f, GameBuffEffectType::HurtDamageBoost)));
  EXPECT_FLOAT_EQ(actor->BuffManager().DamageBoost(), 0.5f);
  EXPECT_FLOAT_EQ(actor->BuffManager().HurtDamageBoost(), 0.7f);
  actor->AddBuff(nullptr);
  EXPECT_EQ(actor->BuffManager().Buffs().size(), 3u) << "nothing to add changes nothing";
}

TEST_F(ActorWorld, ADeadActorTakesNoBuffAndLosesItsOwn) {
  auto* actor = MakeActor<GameActor>("Actor", {0, 0, 0});
  actor->BaseAttr() = {10, 1, 10};
  actor->AddBuff(GameBuff::Create(Boost(1, 0.2f)));
  actor->Dead();
  EXPECT_TRUE(actor->BuffManager().Buffs().empty());
  actor->AddBuff(GameBuff::Create(Boost(2, 0.2f)));
  EXPECT_TRUE(actor->BuffManager().Buffs().empty());
}

TEST_F(ActorWorld, ALethalTickEndsTheWalkSafely) {
  auto* attacker = MakeActor<GameActor>("Attacker", {2, 0, 0});
  attacker->BaseAttr() = {100, 100, 100};
  auto* victim = MakeActor<GameActor>("Victim", {0, 0, 0});
  victim->BaseAttr() = {10, 1, 10};
  // Two poisons that both trigger on the first frame; the first kills, and the walk must not touch the second.
  victim->AddBuff(GameBuff::Create(attacker, Poison(1, 5.f, 0.f, 0.5f), nullptr));
  // Either poison alone is lethal, 0.5 x 100 = 50 against 10 hit points.
  victim->AddBuff(GameBuff::Create(attacker, Poison(2, 5.f, 0.f, 0.5f), nullptr));
  // Ticking the manager directly keeps both triggers in one walk; the death in the first empties
  // the list being walked.
  victim->BuffManager().Tick();
  EXPECT_TRUE(victim->IsDead());
  EXPECT_EQ(victim->BaseAttr().HP, 0);
  EXPECT_TRUE(victim->BuffManager().Buffs().empty());
}

TEST_F(ActorWorld, APoisonWhoseAttackerIsGoneDoesNothing) {
  auto* attacker = MakeActor<GameActor>("Attacker", {2, 0, 0});
  attacker->BaseAttr() = {100, 100, 100};
  auto* victim = MakeActor<GameActor>("Victim", {0, 0, 0});
  victim->BaseAttr() = {1000, 1, 1000};
  victim->AddBuff(GameBuff::Create(attacker, Poison(1, 5.f, 0.f, 0.5f), nullptr));
  engine::Destroy(&attacker->GetGameObject());
  engine.Frame();  // the attacker goes at the end of this frame; its poison had ticked once before
  // Read after that frame, so the tick that still had an attacker is not counted against the
  // check.
  int64_t after = victim->BaseAttr().HP;
  Frames(10);
  // Ten more triggers at 50 each would have cost 500, so a poison that still worked could not go
  // unnoticed.
  EXPECT_EQ(victim->BaseAttr().HP, after);
  EXPECT_FALSE(victim->IsDead());
}

}  // namespace
}  // namespace tolvek
