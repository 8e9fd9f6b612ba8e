#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/app/ThreatMap.h"
#include "game/monsters/GameArrow.h"
#include "game/monsters/GameArrowEmitter.h"
#include "tests/game/monsters/MonsterTestSupport.h"

namespace tolvek {
namespace {

class ThreatMapTest : public monstertest::MonsterWorld {
 protected:
  void Read() {
    _seconds += 1.0 / 60.0;
    threats.Build(engine, _seconds, 1.f / 60.f);
  }
  // An arrow loosed at the player from `from`, after `frames` frames of flight with the map read every frame.
  void Loose(engine::Vec3 from, int64_t damage, int frames) {
    auto* go = engine::GameObject::Create("Archer");
    go->GetTransform().SetPosition(from);
    auto* emitter = go->AddComponent<GameArrowEmitter>();
    emitter->_arrow = "p_arrow";
    emitter->Attack(player, GameActorDamage{damage, false});
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      Read();
    }
  }

  ThreatMap threats;

 private:
  double _seconds = 0.0;
};

// An arrow flies at the player standing down +z: its course over the time asked is risky, behind it, beside it and
// beyond where it gets in that time is not, and nearer to it (sooner) is riskier.
TEST_F(ThreatMapTest, AProjectileThreatensItsCourseAheadAndNothingBehindOrBeside) {
  AddPlayer({0, 0, 8});
  Build();
  player->SetSneaking(true);
  Loose({0, 1, 0}, 25, 5);
  ASSERT_EQ(threats.Projectiles().size(), 1u);
  const ThreatMap::Projectile& shot = threats.Projectiles()[0];
  EXPECT_TRUE(shot.AtPlayer);
  // A stride of its speed (5) times the physics step (0.02 s) a frame, at 60 frames a second.
  EXPECT_NEAR(shot.Velocity.z, 6.f, 0.05f);
  EXPECT_NEAR(shot.Velocity.x, 0.f, 1e-3f);
  const float z = shot.Position.z;
  EXPECT_NEAR(z, 0.5f, 0.05f) << "five strides of 0.1";

  struct Case {
    const char* what;
    engine::Vec3 at;
    float ahead;
    bool risky;
  };
  const std::vector<Case> cases = {
      {"on its course, reached within the time", {0, 0, z + 2.f}, 0.6f, true},
      {"just off its course, within a body's width", {0.4f, 0, z + 1.f}, 0.6f, true},
      {"where it is now", {0, 0, z}, 0.1f, true},
      {"on its line beyond where it gets in the time", {0, 0, z + 5.f}, 0.6f, false},
      {"behind it", {0, 0, z - 2.f}, 0.6f, false},
      {"beside its course", {2.f, 0, z + 2.f}, 0.6f, false},
      {"beside it, level with it", {-1.5f, 0, z}, 0.6f, false},
  };
  for (const Case& c : cases) {
    const float r = threats.ProjectileRisk(c.at, c.ahead);
    if (c.risky) {
      EXPECT_GT(r, 0.f) << c.what;
    } else {
      EXPECT_EQ(r, 0.f) << c.what;
    }
  }
  EXPECT_GT(threats.ProjectileRisk({0, 0, z + 0.5f}, 0.6f), threats.ProjectileRisk({0, 0, z + 3.f}, 0.6f))
      << "the sooner it gets there, the riskier";
}

// Every arrow aimed at the player that reaches it counts once, with what it carried; nothing counts before.
TEST_F(ThreatMapTest, ProjectilesThatHitThePlayerAreCountedWithTheirDamage) {
  AddPlayer({0, 0, 3});
  Build();
  player->SetSneaking(true);
  const int64_t hp = player->BaseAttr().HP;
  Loose({0, 1, 0}, 25, 3);
  EXPECT_EQ(threats.ProjectilesLanded(), 0);
  Loose({1, 1, 0}, 40, 0);
  for (int i = 0; i < 120 && (!threats.Projectiles().empty() || threats.ProjectilesLanded() < 2); ++i) {
    Frames(1);
    Read();
  }
  EXPECT_TRUE(threats.Projectiles().empty());
  EXPECT_EQ(threats.ProjectilesLanded(), 2);
  EXPECT_EQ(threats.ProjectileDamage(), 65);
  EXPECT_EQ(player->BaseAttr().HP, hp - 65) << "the count agrees with what the player lost";
}

// A shooter that has the player in its cone turns to follow it: its line of fire reaches everywhere within its
// reach that no wall hides, whatever its heading. A shooter that has not seen the player has none, and a guard that
// sees it follows it with its sight but looses nothing.
TEST_F(ThreatMapTest, AnAimingShooterFiresAcrossItsReachExceptBehindWalls) {
  // The second map of level 1: monsters "1" and "2" are guards, "3" and "4" archers.
  DataCtl::Instance().Player->LastSubLevelId = 1;
  AddPlayer({0, 0, 3});
  AddMonster("3", {0, 0, 0}, 0, monstertest::json::array(), 2);      // facing the player
  AddMonster("4", {-8, 0, -8}, 180, monstertest::json::array(), 2);  // facing away from everything
  AddMonster("1", {0, 0, 6}, 180);                                   // a guard facing the player
  AddWall("Wall", {3, 0, 0}, {0.4f, 2.f, 4.f});
  Build();
  player->SetSneaking(true);
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    Read();
  }
  const ThreatMap::Watcher* aiming = nullptr;
  const ThreatMap::Watcher* idle = nullptr;
  const ThreatMap::Watcher* guard = nullptr;
  for (const ThreatMap::Watcher& w : threats.Watchers()) {
    const std::string& name = w.Monster->GetGameObject().Name();
    (name == "3" ? aiming : name == "4" ? idle : guard) = &w;
  }
  ASSERT_TRUE(aiming && idle && guard);
  ASSERT_TRUE(aiming->Caster);
  ASSERT_TRUE(aiming->Aiming) << "it sees the player";
  EXPECT_FALSE(idle->Aiming);
  EXPECT_FALSE(guard->Caster);
  EXPECT_TRUE(guard->Tracking);
  EXPECT_FALSE(guard->Aiming);
  EXPECT_GT(ThreatMap::SightLineOf(*guard, {0, 0, 3}, 0.3f), 0.f);

  struct Case {
    const char* what;
    engine::Vec3 at;
    bool inLine;
  };
  const std::vector<Case> cases = {
      {"the player's spot", {0, 0, 3}, true},      {"behind the shooter, outside its cone", {0, 0, -3}, true},
      {"beside it in the open", {-4, 0, 0}, true}, {"behind the wall", {5, 0, 0}, false},
      {"beyond its reach", {0, 0, 9}, false},
  };
  for (const Case& c : cases) {
    const float r = ThreatMap::LineOfFireOf(*aiming, c.at, 0.3f);
    if (c.inLine) {
      EXPECT_GT(r, 0.f) << c.what;
    } else {
      EXPECT_EQ(r, 0.f) << c.what;
    }
    EXPECT_EQ(ThreatMap::LineOfFireOf(*idle, c.at, 0.3f), 0.f) << c.what;
    EXPECT_EQ(ThreatMap::LineOfFireOf(*guard, c.at, 0.3f), 0.f) << c.what;
  }
  EXPECT_GT(threats.ProjectileRisk({0, 0, 3}, 0.3f), 0.f);
  EXPECT_EQ(threats.ProjectileRisk({5, 0, 0}, 0.3f), 0.f) << "the wall hides the spot and no arrow flies yet";
}

// A revive reloads the map: the monsters read the frame before belong to the old one. A new monster must not take
// on an old one's past, even where it now lies in the same memory (what the bot chose then hung on the heap). The
// optimised build's allocator hands the new monster the old one's block here, which is how the fault showed.
TEST_F(ThreatMapTest, AMonsterOfAReloadedMapHasNoPastFromTheOldOne) {
  AddPlayer({0, 0, -8});
  AddMonster("1", {-6, 0, 6}, 90);
  Build();
  for (int i = 0; i < 5; ++i) {
    Frames(1);
    Read();
  }
  engine::Destroy(&Monster("1")->GetGameObject());
  Frames(1);
  objects.clear();
  AddMonster("1", {6, 0, 6}, 270);
  Build();
  Read();
  ASSERT_EQ(threats.Watchers().size(), 1u);
  const ThreatMap::Watcher& w = threats.Watchers().front();
  EXPECT_NEAR(w.Position.x, 6.f, 1e-3f);
  EXPECT_EQ(w.Velocity.x, 0.f) << "it stands; the old one stood 12 m off";
  EXPECT_EQ(w.Turn, 0.f);
}

// A guard posted at a spot (a face step and a long wait, as the maps post them) holds its place and heading and the
// seconds add up; a patrol walking between two points and a look-out sweeping its watch start again at each walk
// or turn, so neither is ever taken for posted.
TEST_F(ThreatMapTest, OnlyAMonsterThatHoldsItsSpotAndHeadingCountsItsSecondsHeld) {
  using monstertest::Step;
  AddPlayer({0, 0, -12});
  AddPoint("A", {-8, 0, 8});
  AddPoint("B", {-2, 0, 8});
  AddMonster("1", {8, 0, 0}, 270, monstertest::json::array({Step(2, "", 270.f, 0.5f), Step(3, "", 0, 1, 0.5f, 3.f)}));
  AddMonster("2", {-8, 0, 8}, 90,
             monstertest::json::array(
                 {Step(0, "B"), Step(3, "", 0, 1, 0.5f, 1.5f), Step(0, "A"), Step(3, "", 0, 1, 0.5f, 1.5f)}));
  AddMonster(
      "3", {0, 0, 0}, 0,
      monstertest::json::array({Step(2, "", 0.f, 0.8f), Step(1, "", 90.f, 1.2f, 1.5f), Step(1, "", 0.f, 1.2f, 1.5f)}));
  Build();
  player->SetSneaking(true);
  float most[3] = {0.f, 0.f, 0.f};
  float last[3] = {0.f, 0.f, 0.f};
  for (int i = 0; i < 60 * 12; ++i) {
    Frames(1);
    Read();
    for (const ThreatMap::Watcher& w : threats.Watchers()) {
      const int k = std::stoi(w.Monster->GetGameObject().Name()) - 1;
      most[k] = std::max(most[k], w.Held);
      last[k] = w.Held;
    }
  }
  ASSERT_EQ(threats.Watchers().size(), 3u);
  EXPECT_GT(last[0], 11.f) << "the posted guard has held since the map began";
  EXPECT_GT(most[1], 1.f) << "the patrol's waits are counted while they last";
  EXPECT_LT(most[1], 3.f) << "the patrol waits 1.5 s at each end, then walks";
  EXPECT_LT(most[2], 3.f) << "the look-out turns every watch";
}

}  // namespace
}  // namespace tolvek
