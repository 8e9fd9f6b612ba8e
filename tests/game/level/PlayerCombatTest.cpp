#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "game/actors/GamePlayerAttr.h"
#include "game/monsters/GameMonsterCtl.h"
#include "game/monsters/MonsterState.h"
#include "tests/game/level/GameLoopSupport.h"

namespace tolvek {
namespace {

using leveltest::GameLoopTest;

class PlayerCombatTest : public GameLoopTest {};

TEST_F(PlayerCombatTest, DamageAtAttack100IsFiftyForASwingThreeHundredForAnAmbushSixHundredForADashStrike) {
  Start();
  GamePlayerCtl* p = Player();
  struct Case {
    int64_t atk;
    float rate;
    bool ambush;
    int64_t damage;
  };
  const std::vector<Case> cases = {
      {100, 0.5f, false, 50},
      {100, 0.5f, true, 300},
      {100, 1.f, true, 600},
      {int64_t{1} << 40, 0.5f, false, int64_t{1} << 39},  // past 32 bits, nothing wraps
  };
  for (const Case& c : cases) {
    p->BaseAttr().ATK = c.atk;
    EXPECT_EQ(p->GetBaseDamage(c.rate, c.ambush).Damage, c.damage) << c.atk << " x" << c.rate << " " << c.ambush;
  }
}

TEST_F(PlayerCombatTest, AnAmbushFromBehindStrikesStunsAndStartsTheCooldownAndTheNextSwingIsPlain) {
  Start();
  engine::GameObject* o = Find("Monsters/1");
  ASSERT_NE(o, nullptr);
  GameMonsterCtl* monster = o->GetComponent<GameMonsterCtl>();
  // Tougher than shipped, so it survives the ambush.
  monster->BaseAttr().MaxHP = monster->BaseAttr().HP = 1000;
  const int64_t hp = monster->BaseAttr().HP;
  // Behind the monster, facing it, within the swing's reach.
  const engine::Vec3 at = monster->GetTransform().Position();
  const engine::Vec3 behind = at - monster->GetTransform().Forward() * 1.f;
  WarpPlayer(behind);
  ASSERT_TRUE(Until([&] { return monster->BaseAttr().HP < hp; }, 120)) << "the assassin attacks on contact";
  EXPECT_EQ(hp - monster->BaseAttr().HP, 300) << "an ambush: (1 + 5) x 0.5 x ATK 100";
  EXPECT_EQ(monster->State(), MonsterState::Stunned);
  EXPECT_NEAR(Player()->StunnedCD(), 15.f, 0.05f) << "the ambush cooldown, counting down from 15 s";
  EXPECT_FALSE(Player()->IsSneaking()) << "striking reveals the assassin";
  const int64_t after = monster->BaseAttr().HP;
  ASSERT_TRUE(Until([&] { return monster->BaseAttr().HP < after; }, 120));
  EXPECT_EQ(after - monster->BaseAttr().HP, 50) << "the cooldown runs: a plain swing";
}

TEST_F(PlayerCombatTest, AKillingAmbushPaysTheRewardAndClearsTheCooldownForTheNextOne) {
  Start();
  GameMonsterCtl* monster = Find("Monsters/1")->GetComponent<GameMonsterCtl>();
  ASSERT_LE(monster->BaseAttr().HP, 300) << "the shipped monster falls to one ambush";
  const int64_t gold = Record().Gold;
  WarpPlayer(monster->GetTransform().Position() - monster->GetTransform().Forward() * 1.f);
  ASSERT_TRUE(Until([&] { return monster->IsDead(); }, 120));
  EXPECT_FLOAT_EQ(Player()->StunnedCD(), 0.f) << "a kill clears the cooldown: the next hit is an ambush again";
  EXPECT_TRUE(Player()->IsSneaking()) << "and the assassin slips into force-sneaking";
  EXPECT_EQ(Controller()->Kills(), 1);
  ASSERT_TRUE(Until([&] { return Record().Gold == gold + monster->Reward(); }, 300));
}

}  // namespace
}  // namespace tolvek
