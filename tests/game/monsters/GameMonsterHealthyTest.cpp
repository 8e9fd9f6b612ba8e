/*
 * Drives a monster's health bar and stun countdown through damage, stuns and directly set fills,
 * and reads the results from the fill amounts of three images. SetUp has to add the monster before
 * Build, since Build turns the collected descriptions into objects; only then can the bar and its
 * images be looked up. The tests then alternate a change with a number of frames, so what they
 * expect depends on the frame time passed since that change.
 */
#include "game/monsters/GameMonsterHealthy.h"

#include <gtest/gtest.h>

#include "MonsterTestSupport.h"
#include "engine/ui/Image.h"

namespace tolvek {
namespace {

using monstertest::MonsterWorld;

class MonsterBarTest : public MonsterWorld {
 protected:
  void SetUp() override {
    MonsterWorld::SetUp();
    AddMonster("1", {0, 0, 0}, 0);
    Build();
    monster = Monster("1");
    ASSERT_NE(monster, nullptr);
    bar = monster->Healthy();
    ASSERT_NE(bar, nullptr);
    hp = bar->_imgHp.Get();
    cache = bar->_imgHpCache.Get();
    stun = bar->_imgStunnedTime.Get();
    ASSERT_TRUE(hp && cache && stun);
  }
  // Hurts the monster to `fraction` of its maximum health.
  void HurtTo(double fraction) {
    // The damage is the gap from the current health down to the target, so calls can follow each
    // other: with a maximum of 100, HurtTo(0.5) deals 50 and a later HurtTo(0.2) deals 50 - 20 =
    // 30.
    const GameActorAttr& a = monster->BaseAttr();
    monster->Hurt(GameActorDamage{a.HP - static_cast<int64_t>(static_cast<double>(a.MaxHP) * fraction), true});
  }
  bool CountdownShown() const { return stun->GetTransform().Parent()->GetGameObject().ActiveSelf(); }

  GameMonsterCtl* monster = nullptr;
  GameMonsterHealthy* bar = nullptr;
  engine::ui::Image* hp = nullptr;
  engine::ui::Image* cache = nullptr;
  engine::ui::Image* stun = nullptr;
};

TEST_F(MonsterBarTest, TheTrailFollowsTheFillNeverBelowItAndGoesOnFromWhereItIsOnANewHit) {
  EXPECT_FLOAT_EQ(cache->FillAmount, 1.f);
  HurtTo(0.5);
  EXPECT_FLOAT_EQ(hp->FillAmount, 0.5f) << "the fill drops at once";
  EXPECT_FLOAT_EQ(cache->FillAmount, 1.f) << "the trail has not moved yet";
  float last = cache->FillAmount;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    ASSERT_GE(cache->FillAmount, hp->FillAmount) << "frame " << i;
    ASSERT_LT(cache->FillAmount, last) << "it shrinks every frame, frame " << i;
    last = cache->FillAmount;
  }
  // Half a second in: most of the way but not there (2 × frame time a frame).
  EXPECT_GT(cache->FillAmount, 0.6f);
  // Each frame closes 2/60 = 1/30 of the gap, so 30 frames leave 0.5 × (29/30)^30, about 0.18, and
  // the trail stands near 0.68.
  EXPECT_LT(cache->FillAmount, 0.75f);

  const float before = cache->FillAmount;
  HurtTo(0.2);
  EXPECT_FLOAT_EQ(hp->FillAmount, 0.2f);
  Frames(1);
  EXPECT_LT(cache->FillAmount, before) << "the trail goes on from where it was";
  EXPECT_GT(cache->FillAmount, before - 0.05f) << "and does not jump";
  // Six seconds are 360 frames; (29/30)^360 is about 0.000005, so what is left of the gap is far
  // inside the 1e-4 tolerance.
  for (int i = 0; i < 60 * 6; ++i) {
    Frames(1);
    ASSERT_GE(cache->FillAmount, hp->FillAmount) << "frame " << i;
  }
  EXPECT_NEAR(cache->FillAmount, 0.2f, 1e-4f) << "caught up";
}

TEST_F(MonsterBarTest, ATrailNeverDropsBelowTheFillOnALongFrame) {
  // A frame of half a second or more closes the whole gap at once; rounding must not take it past the fill.
  const float fills[] = {0.1f, 0.3f, 0.7f, 0.123f, 0.9999f};
  for (float f : fills) {
    SCOPED_TRACE(f);
    cache->FillAmount = 1.f;
    hp->FillAmount = f;
    // 2 × 0.75 = 1.5 is more than the whole gap, so the step has to stop at the fill.
    engine.Frame(0.75f);
    EXPECT_GE(cache->FillAmount, hp->FillAmount);
    EXPECT_FLOAT_EQ(cache->FillAmount, f);
  }
}

TEST_F(MonsterBarTest, StunnedAgainWhileStunnedRestartsBothCountdownsFromFull) {
  monster->Stunned(2.f);
  EXPECT_TRUE(CountdownShown());
  Seconds(1.f);
  // Half the time left, squared, is 0.25; the 0.0625 further down is a quarter left, squared.
  EXPECT_NEAR(stun->FillAmount, 0.25f, 0.02f) << "half-way, eased out";
  monster->Stunned(2.f);
  EXPECT_FLOAT_EQ(stun->FillAmount, 1.f) << "from full";
  EXPECT_FLOAT_EQ(monster->StunnedTime(), 2.f);
  Seconds(1.5f);  // past the end of the first stun
  EXPECT_EQ(monster->State(), MonsterState::Stunned);
  EXPECT_TRUE(CountdownShown()) << "the first countdown's end does not close the second";
  EXPECT_NEAR(stun->FillAmount, 0.0625f, 0.02f) << "three quarters of the second";
  Seconds(0.7f);
  EXPECT_NE(monster->State(), MonsterState::Stunned);
  EXPECT_FALSE(CountdownShown());
}

}  // namespace
}  // namespace tolvek
