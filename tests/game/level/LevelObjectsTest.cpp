/*
 * Exercises the objects placed in the maps: portal, chests, pickups, jump pad, shrine and moving
 * wall. Each test starts the game, goes to a map that holds the object, moves the player onto it
 * and lets frames run so that contacts and timed effects play out. Results are read from the
 * player's record and attributes, the control lock and the objects themselves. Many waits are
 * frame counts at 60 frames a second, so changing a duration in the game means changing the
 * matching count here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/actors/GamePlayerAttr.h"
#include "game/actors/GamePlayerHealthy.h"
#include "game/monsters/GameDynamicWall.h"
#include "game/monsters/GameEnvBuff.h"
#include "game/monsters/GameEnvChest.h"
#include "game/monsters/GameEnvChestDisplay.h"
#include "game/monsters/GameJumpPoint.h"
#include "game/monsters/GameMonsterCtl.h"
#include "game/monsters/GamePortal.h"
#include "game/monsters/GameSkillPoint.h"
#include "game/screens/GameSelectBuff.h"
#include "tests/game/level/GameLoopSupport.h"

namespace tolvek {
namespace {

using leveltest::GameLoopTest;

class LevelObjectsTest : public GameLoopTest {
 protected:
  // Records a failure and returns the origin when the object is absent, so the test carries on and
  // shows its later failures too.
  engine::Vec3 At(const std::string& name) {
    engine::GameObject* o = Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->GetTransform().Position() : engine::Vec3{};
  }
};

TEST_F(LevelObjectsTest, OnlyThePlayerSetsThemOff) {
  Start();
  // A creature with the player's collider but not its tag walks through every object of the first map.
  engine::GameObject* walker = engine::GameObject::Create("Walker");
  auto* body = walker->AddComponent<engine::CapsuleCollider>();
  body->Radius = 0.35f;
  body->Height = 1.8f;
  // Taken before the walk, so gold paid out by the chest would show as a difference.
  const int64_t gold = Record().Gold;
  for (const char* name : {"Portal", "Pickup_0", "Props/1"}) {
    walker->GetTransform().SetPosition(At(name));
    Frames(30);
  }
  // Two more seconds, so that an effect which starts late after the contact would be seen as well.
  Frames(120);
  EXPECT_TRUE(Report.empty()) << "the portal did not end the map";
  EXPECT_NE(Find("Pickup_0"), nullptr) << "the pickup is still there";
  GameEnvChest* chest = Find("Props/1")->GetComponent<GameEnvChest>();
  ASSERT_NE(chest->Display(), nullptr);
  EXPECT_FALSE(chest->Display()->IsOpened());
  EXPECT_EQ(Record().Gold, gold);
  EXPECT_FALSE(Controller()->IsStopControl());
}

TEST_F(LevelObjectsTest, AChestHopsOpensAndPaysItsGoldOnce) {
  Start();
  GameEnvChest* chest = Find("Props/1")->GetComponent<GameEnvChest>();
  // The reward has to be present before its amount can be read.
  ASSERT_TRUE(chest->Reward());
  const int64_t reward = chest->Reward()->Data;
  ASSERT_GT(reward, 0);
  const int64_t gold = Record().Gold;
  int goldEvents = 0;
  EventManager::AddListener(GameEvent::GameplayGoldChanged, this, [&](const EventParams&) { ++goldEvents; });
  WarpPlayer(At("Props/1"));
  Frames(2);
  // Used only while the model exists. After the payment the chest is asked again, because its
  // display is expected to be gone.
  GameEnvChestDisplay* display = chest->Display();
  ASSERT_NE(display, nullptr);
  EXPECT_TRUE(display->IsOpened());
  EXPECT_FALSE(display->GetGameObject().GetComponent<engine::BoxCollider>()->Enabled()) << "off at the first touch";
  // The touch opens the chest, but the gold arrives later, so the wait is for the event and not
  // for a fixed frame.
  ASSERT_TRUE(Until([&] { return goldEvents > 0; }, 400)) << "the hop, then the coins fly in";
  EXPECT_EQ(Record().Gold, gold + reward);
  EXPECT_EQ(chest->Display(), nullptr) << "the model goes once it has paid";
  // Walking off and back changes nothing.
  WarpPlayer(At("Pickup_0") + engine::Vec3{0.f, 0.f, 3.f});
  Frames(10);
  WarpPlayer(At("Props/1"));
  // Long enough for a second hop and payment to show up if the chest could be opened again.
  Frames(200);
  EXPECT_EQ(Record().Gold, gold + reward);
  EXPECT_EQ(goldEvents, 1);
  EventManager::RemoveListener(GameEvent::GameplayGoldChanged, this);
}

TEST_F(LevelObjectsTest, APickupHealsItsShareOfTheMaximumHealthAndIsGone) {
  Start();
  GameActorAttr& attr = GamePlayerAttr::Instance().BaseAttr();
  const float percent = Find("Pickup_0")->GetComponent<GameEnvBuff>()->BuffPercent();
  ASSERT_GT(percent, 0.f);
  // A tenth of the maximum leaves room for the heal to be seen.
  attr.HP = attr.MaxHP / 10;
  // Computed in double and cut to a whole number. With a maximum of 1000 and a share of 0.2 this
  // is 100 + 200 = 300.
  const int64_t expected = attr.MaxHP / 10 + static_cast<int64_t>(static_cast<double>(attr.MaxHP) * percent);
  WarpPlayer(At("Pickup_0"));
  Frames(3);
  EXPECT_EQ(attr.HP, std::min(attr.MaxHP, expected));
  EXPECT_EQ(Find("Pickup_0"), nullptr);
}

// The first map's pickup is worth 0.2 of the maximum health: a wounded player gets all of it, a nearly full one
// stops at the maximum, and the bar over the player follows, never past full.
TEST_F(LevelObjectsTest, APickupsHealStopsAtTheMaximumAndTheBarFollows) {
  Start();
  GameActorAttr& attr = GamePlayerAttr::Instance().BaseAttr();
  struct Case {
    int64_t hp, healed;
  };
  // With a maximum of 1000 the pickup is worth 200: 300 becomes 500, 900 would become 1100 and
  // stops at 1000, and a full player stays at 1000 but still uses the pickup up.
  for (const Case& c : {Case{300, 500}, Case{900, 1000}, Case{1000, 1000}}) {
    SCOPED_TRACE(c.hp);
    // Each case consumes the pickup, so the map is loaded again for the next one.
    ASSERT_TRUE(GoTo(1, 0)) << "the map afresh, with its pickup";
    GameEnvBuff* pickup = Find("Pickup_0")->GetComponent<GameEnvBuff>();
    ASSERT_EQ(pickup->BuffType(), GameEnvBuffEffect::HPRecovery);
    ASSERT_FLOAT_EQ(pickup->BuffPercent(), 0.2f);
    // A round maximum set by hand keeps the expected numbers independent of the player's own
    // attributes.
    attr.MaxHP = 1000;
    attr.HP = c.hp;
    WarpPlayer(At("Pickup_0"));
    Frames(3);
    EXPECT_EQ(attr.HP, c.healed);
    EXPECT_EQ(Find("Pickup_0"), nullptr);
    GamePlayerHealthy* bar = Engine().FindObjectOfType<GamePlayerHealthy>();
    ASSERT_NE(bar, nullptr);
    // The fill is a fraction of the maximum, so 500 of 1000 reads 0.5, while the text shows the
    // plain number.
    EXPECT_FLOAT_EQ(bar->NormalHP()->FillAmount, static_cast<float>(c.healed) / 1000.f);
    EXPECT_EQ(bar->HpText()->GetText(), std::to_string(c.healed));
  }
}

// A monster standing on the pickup, and its collider's contact itself, leave the pickup for the player.
TEST_F(LevelObjectsTest, AMonsterOnAPickupLeavesIt) {
  Start();
  GameActorAttr& attr = GamePlayerAttr::Instance().BaseAttr();
  attr.HP = attr.MaxHP / 2;
  GameMonsterCtl* monster = Engine().FindObjectOfType<GameMonsterCtl>();
  ASSERT_NE(monster, nullptr);
  engine::Collider* body = monster->GetGameObject().GetComponent<engine::Collider>();
  ASSERT_NE(body, nullptr);
  const engine::Vec3 spot = At("Pickup_0");
  // Repeated each frame, since the monster's own movement could carry it away. Both the navigation
  // agent and the transform are moved so that they agree on the spot.
  for (int i = 0; i < 20; ++i) {
    monster->GetGameObject().GetComponent<engine::NavMeshAgent>()->Warp(spot);
    monster->GetTransform().SetPosition(spot);
    Frames(1);
  }
  engine::GameObject* pickup = Find("Pickup_0");
  ASSERT_NE(pickup, nullptr) << "the monster took it by standing on it";
  // Calls the contact handler directly, so the check does not depend on physics having reported
  // the monster's contact.
  pickup->GetComponent<GameEnvBuff>()->OnTriggerEnter(*body);
  Frames(2);
  EXPECT_NE(Find("Pickup_0"), nullptr) << "the monster's contact took it";
  // Half health leaves room for a heal, so an unchanged value shows that none was given.
  EXPECT_EQ(attr.HP, attr.MaxHP / 2);
  // Still the player's to take.
  WarpPlayer(spot);
  Frames(3);
  EXPECT_EQ(Find("Pickup_0"), nullptr);
  EXPECT_GT(attr.HP, attr.MaxHP / 2);
}

TEST_F(LevelObjectsTest, AJumpPadThrowsThePlayerOntoItsLandingInTwoSecondsWithControlOffMeanwhile) {
  Start();
  ASSERT_TRUE(GoTo(2, 0));
  engine::Transform& pad = Find("JumpPoint_0")->GetTransform();
  // Starts the pad at half size, so that ending at 1 shows the animation ran and not that the
  // scale was left untouched.
  pad.SetLocalScale(engine::Vec3{0.5f, 0.5f, 0.5f});
  const engine::Vec3 landing = At("JumpLanding_0");
  WarpPlayer(At("JumpPoint_0"));
  ASSERT_TRUE(Until([&] { return Controller()->IsStopControl(); }, 5));
  Frames(10);
  EXPECT_GT(Player()->GetTransform().Position().y, 0.3f) << "in the air";
  Frames(100);
  EXPECT_TRUE(Controller()->IsStopControl()) << "still flying at 1.8 s";
  // The counts add up to the flight: 10 + 100 frames are about 1.83 seconds, still in the air, and
  // 15 more make 2.08, just past the landing.
  Frames(15);
  EXPECT_FALSE(Controller()->IsStopControl()) << "landed at 2 s";
  EXPECT_LT(engine::Vec3::Distance(Player()->GetTransform().Position(), landing), 0.1f);
  // Three more seconds give the pad's scale time to settle.
  Frames(60 * 3);
  EXPECT_FLOAT_EQ(pad.LocalScale().x, 1.f) << "grows to twice its size, then settles at unit scale";
}

TEST_F(LevelObjectsTest, AShrineOffersSkillsOnceWithControlClosedUntilTheSelectionCompletes) {
  Start();
  ASSERT_TRUE(GoTo(1, 1));
  engine::GameObject* shrine = Find("SkillPoint_0");
  WarpPlayer(At("SkillPoint_0"));
  ASSERT_TRUE(Until([&] { return Engine().FindObjectOfType<GameSelectBuff>() != nullptr; }, 30));
  GameSelectBuff* offer = Engine().FindObjectOfType<GameSelectBuff>();
  EXPECT_LT(engine::Vec3::Distance(offer->PlayerPos, At("SkillPoint_0")), 0.5f) << "offered where the player is";
  EXPECT_FALSE(shrine->GetComponent<engine::BoxCollider>()->Enabled()) << "single use";
  EXPECT_TRUE(Controller()->IsStopControl());
  // What the screen sends when it closes after the pick.
  EventManager::Notify(GameEvent::GameplaySelectBuffCompleted);
  EXPECT_FALSE(Controller()->IsStopControl()) << "the player can walk on";
}

TEST_F(LevelObjectsTest, TheMovingWallRisesAndSinksEveryThreeSecondsHolding) {
  Start();
  ASSERT_TRUE(GoTo(2, 2));
  GameDynamicWall* wall = Engine().FindObjectOfType<GameDynamicWall>();
  ASSERT_NE(wall, nullptr);
  // Control opens 0.8 s after the map's first frame, when the wall started: sample from then on.
  const double start = engine::Time::Now() - 0.8;
  struct Sample {
    double at;
    float height;
  };
  // The samples sit on both sides of the moves near 3 and 6 seconds: raised by 3 units, level with
  // the origin from 3.7 to 6.5, then raised again. No sample falls inside a move, where the height
  // would depend on the exact frame.
  const std::vector<Sample> table = {{0.4, 3.f}, {3.2, 3.f}, {3.7, 0.f}, {6.5, 0.f}, {7.0, 3.f}, {9.9, 3.f}};
  for (const Sample& s : table) {
    // Waits for game time, not a frame count, and samples on the first frame at or after the mark.
    // The first mark has already passed when control opens, so that row is checked at once.
    ASSERT_TRUE(Until([&] { return engine::Time::Now() - start >= s.at; }, 700));
    // Height is measured from the wall's own origin, so the check does not depend on where the map
    // places it.
    EXPECT_NEAR(wall->GetTransform().Position().y - wall->OriginPos().y, s.height, 1e-3f) << "at " << s.at << " s";
  }
}

}  // namespace
}  // namespace tolvek
