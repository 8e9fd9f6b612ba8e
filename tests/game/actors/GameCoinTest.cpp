#include <gtest/gtest.h>

#include "MainRootSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/actors/GameCoin.h"

namespace tolvek {
namespace {

using actortest::MainRootWorld;

class CoinTest : public MainRootWorld {
 protected:
  GameCoin* MakeCoin(engine::Vec3 at) {
    engine::GameObject* go = engine.Assets().Instantiate("p_coin");
    EXPECT_NE(go, nullptr);
    go->GetTransform().SetPosition(at);
    return go->GetComponent<GameCoin>();
  }
  // A standing body with a capsule on the given layer and tag.
  engine::GameObject* Body(const char* name, engine::Vec3 at, int layer, const char* tag) {
    auto* go = engine::GameObject::Create(name);
    go->SetLayer(layer);
    go->SetTag(tag);
    go->GetTransform().SetPosition(at);
    auto* capsule = go->AddComponent<engine::CapsuleCollider>();
    capsule->Center = {0, 0.9f, 0};
    capsule->Radius = 0.35f;
    capsule->Height = 1.8f;
    return go;
  }
};

TEST_F(CoinTest, ACoinWithoutATargetStaysAndCannotBeCollected) {
  GameCoin* coin = MakeCoin({0, 0.5f, 0});
  ASSERT_NE(coin, nullptr);
  auto* box = coin->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->Enabled()) << "the template's collider starts off";
  int picked = 0;
  coin->OnPicked = [&] { ++picked; };
  Body("Player", {0, 0, 0}, GameLayers::Player, "Player");  // standing right on the coin
  Frames(10);
  EXPECT_EQ(coin->GetTransform().Position(), (engine::Vec3{0, 0.5f, 0}));
  EXPECT_EQ(picked, 0);
  EXPECT_FALSE(coin->GetGameObject().IsDestroyPending());
}

TEST_F(CoinTest, TheChaseAcceleratesAndNeverOvershoots) {
  GameCoin* coin = MakeCoin({0, 0, 10});
  auto* target = engine::GameObject::Create("Far");  // no collider: the coin just follows
  target->GetTransform().SetPosition({0, 0, 0});
  coin->SetTarget(&target->GetTransform());
  EXPECT_TRUE(coin->GetComponent<engine::BoxCollider>()->Enabled()) << "switched on with the first target";
  engine.Frame(0.05f);
  // t = 0.05 × 10 = 0.5: half the way to the aim point 0.1 above the target.
  EXPECT_NEAR(coin->GetTransform().Position().z, 5.f, 1e-4f);
  EXPECT_NEAR(coin->GetTransform().Position().y, 0.05f, 1e-4f);
  EXPECT_NEAR(coin->Speed(), 10.1f, 1e-5f);
  engine.Frame(0.1f);
  EXPECT_EQ(coin->GetTransform().Position(), (engine::Vec3{0, 0.1f, 0})) << "t is held at 1: exactly there";
}

TEST_F(CoinTest, OnlyThePlayerCollectsACoin) {
  GameCoin* coin = MakeCoin({0, 0.5f, 3});
  int picked = 0, lost = 0;
  float pickedAtZ = -1.f;
  coin->OnPicked = [&] {
    ++picked;
    pickedAtZ = coin->GetTransform().Position().z;
  };
  coin->OnLost = [&] { ++lost; };
  auto* monster = Body("Monster", {0, 0, 1.5f}, GameLayers::Monster, "Untagged");
  auto* player = Body("Player", {0, 0, 0}, GameLayers::Player, "Player");
  coin->SetTarget(&player->GetTransform());
  // On its way it passes through the monster.
  // The coin is freed at the end of the frame that collects it: held weakly from here on.
  engine::Weak<GameCoin> alive(coin);
  bool passedMonster = false;
  for (int i = 0; i < 120 && alive; ++i) {
    if (std::fabs(alive->GetTransform().Position().z - 1.5f) < 0.3f) passedMonster = true;
    engine.Frame();
  }
  EXPECT_FALSE(alive) << "collected and gone";
  EXPECT_TRUE(passedMonster);
  (void)monster;
  EXPECT_EQ(picked, 1);
  EXPECT_LT(pickedAtZ, 0.6f) << "collected by the player, not by the monster it flew through";
  EXPECT_EQ(lost, 0) << "a picked coin is not lost";
}

}  // namespace
}  // namespace tolvek
