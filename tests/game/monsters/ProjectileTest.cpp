/*
 * Fires arrows and fireballs from bare emitters at a player and follows what becomes of them frame
 * by frame. An emitter is given a template key and told to attack, and the projectile is then
 * found by that name. Projectiles are destroyed while a test runs, so the tests hold them through
 * weak references, which turn false when the object goes. The waiting loops have a frame limit, so
 * a projectile that does not arrive fails the test instead of hanging it.
 */
#include <gtest/gtest.h>

#include "MonsterTestSupport.h"
#include "engine/core/Object.h"
#include "game/monsters/GameArrow.h"
#include "game/monsters/GameArrowEmitter.h"
#include "game/monsters/GameFireball.h"
#include "game/monsters/GameFireballEmitter.h"

namespace tolvek {
namespace {

class ProjectileTest : public monstertest::MonsterWorld {
 protected:
  template <class E>
  E* Emitter(engine::Vec3 at) {
    auto* go = engine::GameObject::Create("Emitter");
    go->GetTransform().SetPosition(at);
    return go->AddComponent<E>();
  }
};

TEST_F(ProjectileTest, AnArrowFollowsTheSprintingPlayerThroughMonstersAndHitsOnlyIt) {
  AddPlayer({0, 0, 6});
  AddMonster("1", {0, 0, 3}, 180);  // in the way, looking away
  Build();
  const int64_t before = player->BaseAttr().HP;
  // Height 1 lies within both 1.8-high capsules, so the monster at z = 3 really stands between
  // emitter and player.
  auto* emitter = Emitter<GameArrowEmitter>({0, 1, 0});
  emitter->_arrow = "p_arrow";
  emitter->Attack(player, GameActorDamage{25, false});
  GameArrow* arrow = engine::GameObject::Find("p_arrow")->GetComponent<GameArrow>();
  ASSERT_NE(arrow, nullptr);
  engine::Weak<GameArrow> alive(arrow);
  EXPECT_EQ(arrow->GetGameObject().GetScene(), mapScene);
  for (int i = 0; i < 600 && alive; ++i) {
    // The goal is set one unit ahead of the player again each frame, so the run goes on while the
    // arrow flies.
    player->SprintTo(player->GetTransform().Position() + engine::Vec3{1, 0, 0});
    Frames(1);
  }
  EXPECT_FALSE(alive) << "the arrow reached the player";
  EXPECT_EQ(player->BaseAttr().HP, before - 25);
  EXPECT_EQ(Monster("1")->BaseAttr().HP, Monster("1")->BaseAttr().MaxHP) << "the monster in the way is not hit";
  EXPECT_GT(player->GetTransform().Position().x, 1.f) << "the player did run";
}

TEST_F(ProjectileTest, AFireballBurstsAtHalfSizeAndTheExplosionGoesTwoSecondsLater) {
  AddPlayer({0, 0, 3});
  Build();
  auto* emitter = Emitter<GameFireballEmitter>({0, 1, 0});
  emitter->_fireball = "p_fireball";
  emitter->Attack(player, GameActorDamage{10, false});
  engine::Weak<engine::GameObject> ball(engine::GameObject::Find("p_fireball"));
  ASSERT_TRUE(ball);
  for (int i = 0; i < 300 && ball; ++i) Frames(1);
  ASSERT_FALSE(ball);
  engine::Weak<engine::GameObject> boom(engine::GameObject::Find("p_fireball_explosion"));
  ASSERT_TRUE(boom);
  EXPECT_FLOAT_EQ(boom->GetTransform().LocalScale().x, 0.5f);
  Seconds(1.9f);
  EXPECT_TRUE(boom);
  // The two waits bracket the two seconds: still there after 1.9 s, gone after 2.1 s.
  Seconds(0.2f);
  EXPECT_FALSE(boom);
}

TEST_F(ProjectileTest, AProjectileWhoseTargetIsGoneStaysUntilItsMapUnloads) {
  AddPlayer({0, 0, 30});
  Build();
  auto* emitter = Emitter<GameFireballEmitter>({0, 1, 0});
  emitter->_fireball = "p_fireball";
  emitter->Attack(player, GameActorDamage{10, false});
  engine::Weak<engine::GameObject> ball(engine::GameObject::Find("p_fireball"));
  ASSERT_TRUE(ball);
  engine::Destroy(&player->GetGameObject());
  // Lets the destruction take effect before the position is sampled; five more frames then show
  // that the ball no longer moves.
  Frames(5);
  engine::Vec3 at = ball->GetTransform().Position();
  Frames(5);
  EXPECT_EQ(ball->GetTransform().Position(), at) << "inert without a target";
  // Unloading is asynchronous, so it gets a few frames before the ball is checked.
  engine.Scenes().UnloadSceneAsync(mapScene);
  Frames(3);
  EXPECT_FALSE(ball);
}

}  // namespace
}  // namespace tolvek
