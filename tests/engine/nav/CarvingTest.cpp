#include "NavTestMap.h"
#include "engine/nav/NavMesh.h"

using namespace engine;

// The map's wall at z = 15 leaves a gap at x 16..20 that a moving wall can fill.
class CarvingTest : public NavTest {
 protected:
  void SetUp() override {
    WallAcross(16.f);
    auto* go = GameObject::Create("MovingWall", &map->GetTransform());
    go->GetTransform().SetPosition({18, 1.5f, 15});
    go->AddComponent<BoxCollider>()->Size = {4, 3, 0.5f};  // a box that moves is not baked
    door = go->AddComponent<NavMeshObstacle>();
    door->Size = {4, 3, 0.5f};
    engine.Frame();
    ASSERT_TRUE(surface->IsBaked()) << surface->LastError();
  }
  bool Open() { return NavMesh::IsReachable({5, 0, 5}, {5, 0, 25}); }
  void MoveDoorTo(float y) { door->GetTransform().SetPosition({18, y, 15}); }

  NavMeshObstacle* door = nullptr;
};

TEST_F(CarvingTest, ARaisedWallOpensTheRouteAndALoweredOneClosesIt) {
  EXPECT_TRUE(door->IsCarved()) << "a wall standing still at load carves at once";
  EXPECT_FALSE(Open());

  // The way the level's moving wall does it: carve while moving, rise by 3 over 0.3 s, then carve only still.
  door->CarveOnlyStationary = false;
  for (int i = 1; i <= 18; ++i) {
    MoveDoorTo(1.5f + 3.f * static_cast<float>(i) / 18.f);
    engine.Frame();
  }
  door->CarveOnlyStationary = true;
  engine.Frame();
  EXPECT_TRUE(Open()) << "a wall above the agents' heads leaves the floor free";

  door->CarveOnlyStationary = false;
  for (int i = 1; i <= 18; ++i) {
    MoveDoorTo(4.5f - 3.f * static_cast<float>(i) / 18.f);
    engine.Frame();
  }
  door->CarveOnlyStationary = true;
  engine.Frame();
  EXPECT_FALSE(Open());
}

TEST_F(CarvingTest, StationaryOnlyObstacleUncarvesWhileMovingAndCarvesOnceSettled) {
  ASSERT_TRUE(door->IsCarved());
  MoveDoorTo(1.4f);
  engine.Frame();
  MoveDoorTo(1.5f);  // back where it was, but it moved: no hole until it has been still for a while
  engine.Frame();
  EXPECT_FALSE(door->IsCarved());
  EXPECT_TRUE(Open());
  for (int i = 0; i < 40; ++i) engine.Frame();  // 0.67 s > TimeToStationary
  EXPECT_TRUE(door->IsCarved());
  EXPECT_FALSE(Open());

  door->SetEnabled(false);
  engine.Frame();
  EXPECT_TRUE(Open()) << "a disabled obstacle leaves no hole";
  door->SetEnabled(true);
  engine.Frame();
  EXPECT_FALSE(Open());
}

TEST_F(CarvingTest, AgentReplansWhenTheRouteClosesAndOpens) {
  door->SetEnabled(false);
  engine.Frame();
  auto* agent = Agent({18, 0, 5});
  engine.Frame();
  ASSERT_TRUE(agent->SetDestination({18, 0, 25}));
  EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::Complete);

  for (int i = 0; i < 60; ++i) engine.Frame();  // 3.5 units on, short of the gap
  door->SetEnabled(true);
  engine.Frame();
  EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::Partial);
  RunUntilStill(agent);
  EXPECT_LT(agent->GetTransform().Position().z, 14.3f) << "it waits in front of the closed gap";

  door->SetEnabled(false);
  engine.Frame();
  EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::Complete);
  RunUntilStill(agent);
  EXPECT_LT(Flat(agent->GetTransform().Position(), {18, 0, 25}), 1e-3f);
}

TEST_F(NavTest, TurnedObstacleCarvesAlongItsOwnAxes) {
  Bake();
  auto* go = GameObject::Create("Bar");
  go->GetTransform().SetPosition({10, 1, 8});
  go->GetTransform().SetEulerAngles({0, 30, 0});
  auto* bar = go->AddComponent<NavMeshObstacle>();
  bar->Size = {8, 2, 0.2f};
  engine.Frame();
  ASSERT_TRUE(bar->IsCarved());
  // The bar's own x axis after a 30° heading, and its mirror image, which the bar does not cover.
  Vec3 along = go->GetTransform().Right();
  Vec3 mirror{along.x, 0, -along.z};
  for (float d : {1.5f, 3.f}) {
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3{10, 0, 8} + along * d, 0.3f, nullptr)) << d;
    EXPECT_TRUE(NavMesh::SamplePosition(Vec3{10, 0, 8} + mirror * d, 0.3f, nullptr)) << d;
  }
}
