/*
 * Hits a real player actor with damage and checks the health left, with innates reducing the hit
 * or reviving the player. What the player owns is set directly in the save data's memory, and the
 * attributes are then rebuilt from config and innates, so that order matters in each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MainRootSupport.h"
#include "game/actors/GameInnateManager.h"
#include "game/actors/GamePlayerAttr.h"
#include "game/actors/GamePlayerCtl.h"
#include "game/core/EventManager.h"
#include "game/data/DataCtl.h"

namespace tolvek {
namespace {

using actortest::LoadConfigWithInnates;
using actortest::Talent;

class PlayerHurtTest : public actortest::MainRootWorld {
 protected:
  void SetUp() override {
    MainRootWorld::SetUp();
    player = MakeActor<GamePlayerCtl>("Player", {0, 0, 0});
    Frames(2);
  }
  GamePlayerCtl* player = nullptr;
};

TEST_F(PlayerHurtTest, TheReductionInnateTakesItsShareAndNeverHeals) {
  struct Case {
    std::vector<nlohmann::json> talents;
    int64_t hit;
    int64_t lost;
  };
  // Innate 4 is ReduceDamage; type 2 is a percentage, 1 a fixed amount.
  const std::vector<Case> cases = {
      {{}, 100, 100},
      {{Talent(4, 2, 20, 0)}, 100, 80},
      {{Talent(4, 1, 5, 0)}, 100, 95},
      {{Talent(4, 1, 500, 0)}, 100, 0},  // larger than the hit: nothing lost, nothing gained
      {{}, int64_t{1} << 40, 1000},      // past 32 bits: the hit point total is what is lost
  };
  // Each case swaps the config and the owned innates, then reloads the attributes, which also
  // restores HP to 1000 so losses don't add up. With 20 percent off, a hit of 100 costs 80.
  for (const Case& c : cases) {
    LoadConfigWithInnates(c.talents);
    DataCtl::Instance().Innates.clear();
    if (!c.talents.empty()) DataCtl::Instance().Innates.push_back({4, 1});
    GamePlayerAttr::Instance().LoadFromConfig();
    GameActorAttr& attr = player->BaseAttr();
    ASSERT_EQ(attr.HP, 1000);
    player->Hurt(GameActorDamage{c.hit, false});
    EXPECT_EQ(1000 - attr.HP, c.lost) << c.hit;
  }
}

TEST_F(PlayerHurtTest, AnArmedReviveAbsorbsOneLethalHitPerMap) {
  // Innate 12 is the revive; 30 % of the maximum health comes back.
  LoadConfigWithInnates({Talent(12, 2, 30, 0)});
  DataCtl::Instance().Innates = {{12, 1}};
  GamePlayerAttr::Instance().LoadFromConfig();
  // Arms the revive, which needs innate 12 to be owned already.
  GameInnateManager::Instance().ResetAthanasy();
  ASSERT_TRUE(GameInnateManager::Instance().HasAthanasy);
  int stops = 0;
  EventManager::AddListener(GameEvent::GameplayStopAllActors, this, [&](const EventParams&) { ++stops; });
  GameActorAttr& attr = player->BaseAttr();
  player->Hurt(GameActorDamage{5000, false});
  // The revive sets health to 30 % of 1000, whatever the size of the hit. It is then spent, so the
  // next hit kills.
  EXPECT_EQ(attr.HP, 300);
  EXPECT_FALSE(player->IsDead());
  player->Hurt(GameActorDamage{5000, false});
  EXPECT_EQ(attr.HP, 0);
  EXPECT_TRUE(player->IsDead());
  EXPECT_EQ(stops, 1) << "a death stops every actor once";
  player->Hurt(GameActorDamage{5000, false});
  EXPECT_EQ(stops, 1);
  // The listener holds a reference to the local counter, so it must go before the test returns.
  EventManager::RemoveListener(GameEvent::GameplayStopAllActors, this);
}

}  // namespace
}  // namespace tolvek
