/*
 * Plays fights in a running game loop and checks their outcome. A test first adds the skills and
 * health it needs, then warps the player one unit behind a monster so that the first strike is an
 * ambush, and waits with Until for a condition within a limit. Health, gold and cooldown are read
 * before the awaited change, so the checks compare differences. Effects that last only a moment
 * are sampled inside the Until condition, because they are over by the time it returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>
#include "engine/core/Transform.h"

#include "engine/core/Time.h"
#include "engine/render/model/ParticleSystem.h"
#include "game/actors/GamePlayerAttr.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/actors/GameSkill.h"
#include "game/monsters/GameMonsterCtl.h"
#include "game/monsters/MonsterState.h"
#include "game/presentation/GamePostProcessingRadialBlur.h"
#include "tests/game/level/GameLoopSupport.h"

namespace tolvek {
namespace {

using leveltest::GameLoopTest;

class PlayerCombatTest : public GameLoopTest {
 protected:
  // A Shadowstep of level 2 (two dash-kills) and the map's first three monsters side by side, well within the
  // 3-unit dash range of each other.
  std::vector<GameMonsterCtl*> ShadowstepOfTwoAmongThreeMonstersSideBySide() {
    FightSkillData shadowstep;
    shadowstep.Type = GameSkillType::Shadowstep;
    shadowstep.Level = 2;
    GamePlayerSkillManager::Instance().AddSkill(GameSkill::Create(shadowstep));
    std::vector<GameMonsterCtl*> monsters;
    for (const char* name : {"1", "2", "3"})
      monsters.push_back(Find(std::string("Monsters/") + name)->GetComponent<GameMonsterCtl>());
    const engine::Vec3 base = monsters[0]->GetTransform().Position();
    for (size_t i = 1; i < monsters.size(); ++i) {
      // The second and third monsters stand 1.2 and 2.4 units along x from the first, so even the
      // outer pair is under 3 units apart.
      const engine::Vec3 at = base + engine::Vec3{1.2f * static_cast<float>(i), 0.f, 0.f};
      // The agent and the transform are both moved, so neither is left holding the old place.
      monsters[i]->Agent()->Warp(at);
      monsters[i]->GetTransform().SetPosition(at);
    }
    return monsters;
  }
};

TEST_F(PlayerCombatTest, DamageAtAttack100IsFiftyForASwingThreeHundredForAnAmbushSixHundredForADashStrike) {
  Start();
  GamePlayerCtl* p = Player();
  struct Case {
    int64_t atk;
    float rate;
    bool ambush;
    int64_t damage;
  };
  // An ambush multiplies by 6: 100 x 0.5 x 6 = 300 and 100 x 1 x 6 = 600. In the last row both the
  // attack and the rate are powers of two, so the expected half is exact and EXPECT_EQ needs no
  // tolerance.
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
  // Read after the health was raised, so the drops are counted from 1000: the ambush leaves 700
  // and the plain swing after it 650.
  const int64_t hp = monster->BaseAttr().HP;
  // Behind the monster, facing it, within the swing's reach.
  const engine::Vec3 at = monster->GetTransform().Position();
  const engine::Vec3 behind = at - monster->GetTransform().Forward() * 1.f;
  WarpPlayer(behind);
  // Until stops at the first drop in health, which is why the difference below can be compared
  // with exactly one strike.
  ASSERT_TRUE(Until([&] { return monster->BaseAttr().HP < hp; }, 120)) << "the assassin attacks on contact";
  EXPECT_EQ(hp - monster->BaseAttr().HP, 300) << "an ambush: (1 + 5) x 0.5 x ATK 100";
  EXPECT_EQ(monster->State(), MonsterState::Stunned);
  EXPECT_NEAR(Player()->StunnedCD(), 15.f, 0.05f) << "the ambush cooldown, counting down from 15 s";
  EXPECT_FALSE(Player()->IsSneaking()) << "striking reveals the assassin";
  // A new baseline, so the next difference holds the second strike alone and not the 300 of the
  // ambush.
  const int64_t after = monster->BaseAttr().HP;
  ASSERT_TRUE(Until([&] { return monster->BaseAttr().HP < after; }, 120));
  EXPECT_EQ(after - monster->BaseAttr().HP, 50) << "the cooldown runs: a plain swing";
}

TEST_F(PlayerCombatTest, AKillingAmbushPaysTheRewardAndClearsTheCooldownForTheNextOne) {
  Start();
  GameMonsterCtl* monster = Find("Monsters/1")->GetComponent<GameMonsterCtl>();
  // A precondition of the test: with more than the 300 of one ambush the monster would live, and
  // the cooldown would run instead of being cleared.
  ASSERT_LE(monster->BaseAttr().HP, 300) << "the shipped monster falls to one ambush";
  const int64_t gold = Record().Gold;
  WarpPlayer(monster->GetTransform().Position() - monster->GetTransform().Forward() * 1.f);
  ASSERT_TRUE(Until([&] { return monster->IsDead(); }, 120));
  EXPECT_FLOAT_EQ(Player()->StunnedCD(), 0.f) << "a kill clears the cooldown: the next hit is an ambush again";
  EXPECT_TRUE(Player()->IsSneaking()) << "and the assassin slips into force-sneaking";
  EXPECT_EQ(Controller()->Kills(), 1);
  // The gold is waited for and not checked at once, so the reward may reach the record some time
  // after the death.
  ASSERT_TRUE(Until([&] { return Record().Gold == gold + monster->Reward(); }, 300));
}

TEST_F(PlayerCombatTest, ASequenceSkillQueuedByAnAmbushLandsOnItsSwingAndTheFightGoesOn) {
  Start();
  FightSkillData backstab;
  backstab.Type = GameSkillType::Backstab;
  backstab.Level = 1;
  GamePlayerSkillManager::Instance().AddSkill(GameSkill::Create(backstab));
  GameMonsterCtl* monster = Find("Monsters/1")->GetComponent<GameMonsterCtl>();
  monster->BaseAttr().MaxHP = monster->BaseAttr().HP = 5000;  // survives the ambush and the skill
  WarpPlayer(monster->GetTransform().Position() - monster->GetTransform().Forward() * 1.f);
  ASSERT_TRUE(Until([&] { return Player()->State() == GamePlayerState::SkillAttack; }, 120))
      << "the ambush queues the owned sequence skill";
  // Read once the skill swing is under way, so the later comparison covers the damage of the skill
  // and not only that of the ambush which queued it.
  const int64_t before = monster->BaseAttr().HP;
  // Either sign ends the wait: the state has moved on, or the player has no target any more.
  ASSERT_TRUE(Until([&] { return Player()->State() != GamePlayerState::SkillAttack || !Player()->Target(); }, 120))
      << "the skill swing lands and lets go of the target";
  // Backstab I: (0.5 + 1) x ATK 100, then plain swings go on against the stunned monster.
  EXPECT_LE(monster->BaseAttr().HP, before - 150);
  const int64_t afterSkill = monster->BaseAttr().HP;
  ASSERT_TRUE(Until([&] { return monster->BaseAttr().HP < afterSkill; }, 120)) << "the fight goes on";
}

TEST_F(PlayerCombatTest, AShadowstepChainOfTwoDashesOnInSlowMotionRenewsOnKillsAndEndsWithTheBlurOff) {
  Start();
  std::vector<GameMonsterCtl*> monsters = ShadowstepOfTwoAmongThreeMonstersSideBySide();
  auto* blur = Engine().FindObjectOfType<GamePostProcessingRadialBlur>(true);
  ASSERT_NE(blur, nullptr);
  int dashes = 0, maxCount = 0;
  bool blurSeen = false, slowSeen = false;
  // The listener refers to a local counter, so it is removed under the same key, this, before the
  // test returns.
  EventManager::AddListener(GameEvent::GameplayDashTime, this, [&](const EventParams&) { ++dashes; });
  WarpPlayer(monsters[0]->GetTransform().Position() - monsters[0]->GetTransform().Forward() * 1.f);
  ASSERT_TRUE(Until(
      [&] {
        // The count, the blur and the slow motion come and go during the chain, so the condition
        // keeps the highest count and remembers whether the others were ever seen.
        maxCount = std::max(maxCount, Player()->CurrentDashCount());
        blurSeen = blurSeen || blur->Enabled();
        // The threshold 0.5 lies between the dash speed of 0.3 and the normal speed of 1, so it
        // does not hang on the exact scale.
        slowSeen = slowSeen || engine::Time::TimeScale() < 0.5f;
        // Both parts are needed: the last monster can be dead while its dash is still going on,
        // and the checks below are about the state after the chain.
        return std::all_of(monsters.begin(), monsters.end(), [](GameMonsterCtl* m) { return m->IsDead(); }) &&
               Player()->State() == GamePlayerState::NormalAttack;
      },
      600))
      << "the ambush kill opens the chain, each dash strike kills and renews it, then no one is left";
  EXPECT_EQ(maxCount, 2);
  // Three monsters make two dashes: the first falls to the ambush, the other two to one dash
  // strike each.
  EXPECT_EQ(dashes, 2) << "one dash per remaining monster";
  EXPECT_TRUE(blurSeen);
  EXPECT_TRUE(slowSeen) << "the game runs at 0.3 during a dash";
  EXPECT_FALSE(blur->Enabled()) << "the chain's end closes the blur";
  EXPECT_FALSE(Player()->IsBlockedControl());
  EventManager::RemoveListener(GameEvent::GameplayDashTime, this);
}

TEST_F(PlayerCombatTest, AChainCutShortByTheMapsEndTurnsTheBlurOff) {
  Start();
  auto* blur = Engine().FindObjectOfType<GamePostProcessingRadialBlur>(true);
  ASSERT_NE(blur, nullptr);
  blur->Open();  // as a dash strike of the chain leaves it
  FightSkillData shadowstep;
  shadowstep.Type = GameSkillType::Shadowstep;
  shadowstep.Level = 2;
  GamePlayerSkillManager::Instance().AddSkill(GameSkill::Create(shadowstep));
  GameMonsterCtl* m = Find("Monsters/1")->GetComponent<GameMonsterCtl>();
  m->BaseAttr().MaxHP = m->BaseAttr().HP = 100000;  // survives: the chain stays open
  WarpPlayer(m->GetTransform().Position() - m->GetTransform().Forward() * 1.f);
  ASSERT_TRUE(Until([&] { return Player()->State() == GamePlayerState::DashAttack; }, 120));
  // No frame runs between this event and the checks, so its listeners have to end the chain and
  // close the blur within the Notify call.
  EventManager::Notify(GameEvent::GameplayStopAllActors);
  EXPECT_FALSE(blur->Enabled());
  EXPECT_EQ(Player()->State(), GamePlayerState::NormalAttack);
}

TEST_F(PlayerCombatTest, TheDashTrailBurstsOnEveryDashStrikeOfAChainAndIsGoneAfterIt) {
  Start();
  engine::Transform* dash = Player()->GetTransform().Find("DashEff");
  ASSERT_NE(dash, nullptr) << "the shipped assassin carries the dash effect";
  std::vector<engine::ParticleSystem*> emitters =
      dash->GetGameObject().GetComponentsInChildren<engine::ParticleSystem>(true);
  ASSERT_FALSE(emitters.empty());
  // The effect counts as playing only if its object is active in the hierarchy and at least one of
  // its emitters is alive; either alone is not enough.
  auto alive = [&] {
    return dash->GetGameObject().ActiveInHierarchy() &&
           std::any_of(emitters.begin(), emitters.end(), [](engine::ParticleSystem* e) { return e->IsAlive(); });
  };
  EXPECT_FALSE(alive()) << "nothing plays before a dash";

  std::vector<GameMonsterCtl*> monsters = ShadowstepOfTwoAmongThreeMonstersSideBySide();
  // The burst child emits only at the start of a cycle: a jump in its count is a restart of the effect.
  engine::ParticleSystem* burst = nullptr;
  for (engine::ParticleSystem* e : emitters) {
    if (e->GetGameObject().Name() == "Burst") burst = e;
  }
  ASSERT_NE(burst, nullptr);
  int bursts = 0, dashes = 0;
  size_t lastCount = 0;
  bool shownInChain = false;
  EventManager::AddListener(GameEvent::GameplayDashTime, this, [&](const EventParams&) { ++dashes; });
  WarpPlayer(monsters[0]->GetTransform().Position() - monsters[0]->GetTransform().Forward() * 1.f);
  ASSERT_TRUE(Until(
      [&] {
        // A hidden burst counts as zero particles, so showing it again with a full burst is seen
        // as a jump.
        const size_t count = burst->GetGameObject().ActiveInHierarchy() ? burst->ParticleCount() : 0;
        // Going from 0 to 8 particles counts as a restart, going from 5 to 12 does not. The
        // comparison is with the step just before, so a slow growth over several steps is not
        // taken for a burst.
        if (count >= lastCount + 8) ++bursts;
        lastCount = count;
        // Both must hold in the same step; a trail seen only before or after the dash would not
        // do.
        shownInChain = shownInChain || (alive() && Player()->State() == GamePlayerState::DashAttack);
        return std::all_of(monsters.begin(), monsters.end(), [](GameMonsterCtl* m) { return m->IsDead(); }) &&
               Player()->State() == GamePlayerState::NormalAttack;
      },
      600));
  EventManager::RemoveListener(GameEvent::GameplayDashTime, this);
  EXPECT_EQ(dashes, 2);
  EXPECT_EQ(bursts, dashes) << "one restart per dash strike";
  EXPECT_TRUE(shownInChain);
  // Particles already emitted need time to die, so the effect is given 60 more frames before it
  // has to be gone.
  Frames(60);
  EXPECT_FALSE(alive()) << "the trail plays out once the chain is over";
}

}  // namespace
}  // namespace tolvek
