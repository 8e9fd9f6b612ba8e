/*
 * Walks agents over the NavTest map frame by frame and checks where they go, how long they take
 * and how they come to rest. A test places an agent, runs a frame so that the surface bakes and
 * the agent joins the mesh, and only then sets a destination, which yields a path at once. Later
 * frames move the agent, while tests may warp it, move its transform, stop it or impose a
 * velocity. Times are turned into distances at 60 frames a second. The determinism test builds
 * engines of its own instead of using the fixture.
 */
#include <cmath>
#include <limits>

#include "NavTestMap.h"
#include "engine/nav/NavMesh.h"

using namespace engine;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// What the game's actors do in their late step: impose their own speed along the agent's desired direction.
struct SpeedOverride : Component {
  // Must be set before the first frame, since LateUpdate uses it without a null check.
  NavMeshAgent* agent = nullptr;
  float speed = 6.f;
  // Only the direction comes from the agent. Its desired velocity is zero on arrival, and the
  // imposed velocity has to vanish with it for the walk to end.
  void LateUpdate() override { agent->SetVelocity(agent->DesiredVelocity().Normalized() * speed); }
};

}  // namespace

TEST_F(NavTest, AgentWalksAroundTheWallAndArrives) {
  WallAcross(16.f);
  auto* agent = Agent({5, 0, 5});
  // Off, so that the final rotation can be compared with the untouched identity.
  agent->UpdateRotation = false;
  engine.Frame();  // the surface bakes and the agent finds the mesh
  ASSERT_TRUE(agent->IsOnNavMesh());
  ASSERT_TRUE(agent->SetDestination({5, 0, 25}));
  EXPECT_FALSE(agent->PathPending());
  EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::Complete);
  float length = agent->RemainingDistance();
  // The shortest way bends around the wall's end near (16.5, 15). Each leg is about √(11.5² + 10²)
  // = 15.2, which makes roughly 30.5.
  EXPECT_GT(length, 30.f);
  EXPECT_NEAR(agent->DesiredVelocity().Length(), 3.5f, 1e-3f);

  float maxXAtWall = 0.f;
  int frames = 0;
  // The agent has no velocity before its first step, so the first two frames run regardless; after
  // that a zero velocity means it has come to rest. The cap of 1000 frames leaves room for a walk
  // of about 520.
  for (; frames < 1000 && (agent->Velocity().SqrLength() > 0.f || frames < 2); ++frames) {
    engine.Frame();
    Vec3 p = agent->GetTransform().Position();
    // A step is about 0.06 units at full speed, so several frames fall inside this 0.6-wide band
    // as the agent passes the wall.
    if (std::fabs(p.z - 15.f) < 0.3f) maxXAtWall = std::max(maxXAtWall, p.x);
    // Never nearer the wall (x 0..16, z 14.75..15.25) than the agent radius, give or take the voxels.
    float dx = std::max(p.x - 16.f, 0.f), dz = std::max(std::fabs(p.z - 15.f) - 0.25f, 0.f);
    // Distance to the wall's rectangle, where an axis counts only beyond the wall's extent. At
    // (16.5, 15) dx is 0.5 and dz is 0, giving 0.5.
    EXPECT_GT(std::sqrt(dx * dx + dz * dz), 0.4f) << "into the wall at " << p.x << ", " << p.z;
  }
  EXPECT_GT(maxXAtWall, 16.4f);
  EXPECT_LT(Flat(agent->GetTransform().Position(), {5, 0, 25}), 1e-3f);
  EXPECT_EQ(agent->RemainingDistance(), 0.f);
  EXPECT_EQ(agent->DesiredVelocity(), Vec3{});
  // Full speed the whole way once eased in (which costs speed² / 2 × acceleration), corners included.
  float easing = 3.5f * 3.5f / (2.f * agent->Acceleration);
  EXPECT_NEAR(static_cast<float>(frames - 1) / 60.f * 3.5f, length + easing, 3.5f / 60.f + 0.05f);
  EXPECT_EQ(agent->GetTransform().Rotation(), Quat::Identity()) << "no automatic rotation when switched off";
}

TEST_F(NavTest, GameImposedSpeedFollowsThePathWithoutOvershootOrWobble) {
  WallAcross(16.f);
  // Its own speed of 1 would take six times as long as the imposed 6, so the frame count below
  // tells which one was used.
  auto* agent = Agent({5, 0, 5}, 1.f);
  auto* drive = agent->GetGameObject().AddComponent<SpeedOverride>();
  drive->agent = agent;
  engine.Frame();
  ASSERT_TRUE(agent->SetDestination({5, 0, 25}));
  float length = agent->RemainingDistance();
  int frames = RunUntilStill(agent);
  EXPECT_LT(Flat(agent->GetTransform().Position(), {5, 0, 25}), 1e-3f);
  EXPECT_NEAR(static_cast<float>(frames) / 60.f * 6.f, length, 6.f / 60.f * 2 + 0.3f)
      << "the agent's own speed is not used";
  // Exact equality over 30 more frames catches an agent that keeps correcting itself around its
  // goal.
  Vec3 rest = agent->GetTransform().Position();
  for (int i = 0; i < 30; ++i) engine.Frame();
  EXPECT_EQ(agent->GetTransform().Position(), rest);
}

TEST_F(NavTest, AgentStopsAtItsStoppingDistanceFacingItsWay) {
  auto* agent = Agent({2, 0, 5});
  agent->StoppingDistance = 2.f;
  engine.Frame();
  ASSERT_TRUE(agent->SetDestination({15, 0, 5}));
  RunUntilStill(agent);
  // The way is straight, so the remaining path and the direct distance must agree: it halts near x
  // = 13.
  EXPECT_NEAR(agent->RemainingDistance(), 2.f, 1e-2f);
  EXPECT_NEAR(Flat(agent->GetTransform().Position(), {15, 0, 5}), 2.f, 1e-2f);
  EXPECT_EQ(agent->DesiredVelocity(), Vec3{});
  EXPECT_TRUE(agent->HasPath());
  EXPECT_LT(Flat(agent->Destination(), {15, 0, 5}), 1e-3f);
  // Turned from its placement (facing +z) to the way it walked (+x) at its angular speed.
  EXPECT_NEAR(Vec3::Distance(agent->GetTransform().Forward(), {1, 0, 0}), 0.f, 1e-3f);
}

// The actors take an agent as arrived when it stands within its stopping distance of its destination; an agent
// that halts a rounding error outside it would be taken as moving forever while it never moves again.
TEST_F(NavTest, AnAgentThatStopsHasArrivedWhateverItsStoppingDistance) {
  WallAcross(16.f);
  engine.Frame();
  float x = 2.f;
  for (float stopping : {0.f, 0.1f, 0.3f, 0.5f, 1.f, 2.f}) {
    for (bool imposed : {false, true}) {
      SCOPED_TRACE(testing::Message() << "stopping distance " << stopping << (imposed ? ", game speed" : ""));
      // Twelve agents start at x = 2.7 to 10.4, all behind the wall, so their path lengths differ
      // and end on different fractions of a step.
      x += 0.7f;
      auto* agent = Agent({x, 0, 5});
      agent->StoppingDistance = stopping;
      if (imposed) agent->GetGameObject().AddComponent<SpeedOverride>()->agent = agent;
      engine.Frame();
      ASSERT_TRUE(agent->SetDestination({x, 0, 25}));
      RunUntilStill(agent, 1500);
      // No tolerance on purpose: with a stopping distance of 0 the agent must stand exactly on its
      // destination.
      EXPECT_LE(Vec3::Distance(agent->GetTransform().Position(), agent->Destination()), stopping);
      EXPECT_EQ(agent->DesiredVelocity(), Vec3{});
      engine.Frame();
      EXPECT_EQ(agent->Velocity(), Vec3{});
      // Keeps finished agents out of the frames run for later cases.
      agent->GetGameObject().SetActive(false);
    }
  }
}

TEST_F(NavTest, UnreachableDestinationStopsAtTheNearestReachablePoint) {
  WallAcross(20.f);
  auto* agent = Agent({5, 0, 5});
  engine.Frame();
  ASSERT_TRUE(agent->SetDestination({8, 0, 25}));
  EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::Partial);
  // The wall's near face is at z = 14.75, and the agent radius of 0.5 ends the mesh at 14.25.
  EXPECT_NEAR(agent->Destination().z, 14.25f, 0.2f) << "the destination is the reachable end";
  RunUntilStill(agent);
  EXPECT_LT(Flat(agent->GetTransform().Position(), agent->Destination()), 1e-3f);
  EXPECT_NEAR(agent->GetTransform().Position().x, 8.f, 0.2f);
}

TEST_F(NavTest, WarpResetPathAndPositionUpdatesOff) {
  auto* agent = Agent({5, 0, 5});
  engine.Frame();
  ASSERT_TRUE(agent->SetDestination({5, 0, 25}));
  // Gets the walk under way, so that the warp has a live path to drop.
  engine.Frame();

  ASSERT_TRUE(agent->Warp({15, 0, 20}));
  EXPECT_LT(Flat(agent->GetTransform().Position(), {15, 0, 20}), 1e-3f);
  EXPECT_FALSE(agent->HasPath());
  EXPECT_EQ(agent->Destination(), agent->GetTransform().Position());
  engine.Frame();
  EXPECT_LT(Flat(agent->GetTransform().Position(), {15, 0, 20}), 1e-3f) << "no path, no walk";

  Vec3 before = agent->GetTransform().Position();
  EXPECT_FALSE(agent->Warp({kNaN, 0, 0}));
  EXPECT_FALSE(agent->Warp({60, 0, 60}));
  EXPECT_EQ(agent->GetTransform().Position(), before);

  // A jump: the agent keeps a destination while something else carries the object, then lands.
  ASSERT_TRUE(agent->SetDestination({15, 0, 5}));
  agent->UpdatePosition = false;
  for (int i = 0; i < 60; ++i) engine.Frame();
  EXPECT_EQ(agent->GetTransform().Position(), before) << "the transform is left alone";
  EXPECT_LT(agent->NextPosition().z, before.z - 2.f) << "while the agent walks on by itself";
  agent->GetTransform().SetPosition({3, 0, 3});
  agent->UpdatePosition = true;
  // The agent's own position had walked on without the transform. Warping brings both together at
  // the landing spot and drops the old path.
  ASSERT_TRUE(agent->Warp({3, 0, 3}));
  engine.Frame();
  EXPECT_LT(Flat(agent->GetTransform().Position(), {3, 0, 3}), 1e-3f);

  // An object moved by hand is picked up where it was put.
  ASSERT_TRUE(agent->SetDestination({3, 0, 10}));
  agent->GetTransform().SetPosition({10, 0, 3});
  engine.Frame();
  // The margin covers one frame of walking, at most 3.5 / 60 = 0.06 units. Had the agent gone back
  // to its old track, it would be about 7 units away.
  EXPECT_LT(Flat(agent->GetTransform().Position(), {10, 0, 3}), 0.1f);
  EXPECT_LT(Flat(agent->Destination(), {3, 0, 10}), 1e-3f);

  agent->ResetPath();
  EXPECT_FALSE(agent->HasPath());
  EXPECT_EQ(agent->Velocity(), Vec3{});
  Vec3 still = agent->GetTransform().Position();
  engine.Frame();
  EXPECT_EQ(agent->GetTransform().Position(), still);
}

TEST_F(NavTest, BadDestinationsAndAgentsOffTheMeshDoNothing) {
  auto* agent = Agent({5, 0, 5});
  auto* lost = Agent({80, 0, 80});
  engine.Frame();
  EXPECT_FALSE(agent->SetDestination({kNaN, 0, 0}));
  EXPECT_FALSE(agent->SetDestination({60, 0, 60}));
  EXPECT_FALSE(agent->HasPath());

  EXPECT_FALSE(lost->IsOnNavMesh());
  EXPECT_FALSE(lost->SetDestination({5, 0, 25}));
  lost->SetVelocity({1, 0, 0});
  engine.Frame();
  EXPECT_EQ(lost->GetTransform().Position(), (Vec3{80, 0, 80}));

  // Disabling the agent in the same frame must leave neither this velocity nor a move behind.
  agent->SetVelocity({kNaN, 0, 0});
  agent->SetEnabled(false);
  EXPECT_FALSE(agent->SetDestination({5, 0, 25}));
  engine.Frame();
  EXPECT_EQ(Flat(agent->GetTransform().Position(), {5, 0, 5}), 0.f);
  agent->SetEnabled(true);
  EXPECT_TRUE(agent->SetDestination({5, 0, 25}));
  agent->IsStopped = true;
  engine.Frame();
  EXPECT_LT(Flat(agent->GetTransform().Position(), {5, 0, 5}), 1e-3f) << "a stopped agent keeps its path and waits";
  EXPECT_EQ(agent->DesiredVelocity(), Vec3{});
  EXPECT_TRUE(agent->HasPath());
}

TEST(NavDeterminism, SameStartsGiveTheSameWalkBitForBit) {
  // Run twice in fresh engines and compare every position.
  auto run = [] {
    std::vector<Vec3> trace;
    Engine e;
    auto& world = e.AddSystem<NavMeshWorld>(e);
    (void)world;
    e.Scenes().SetActiveScene(e.Scenes().CreateScene("Map"));
    auto* root = GameObject::Create("Map");
    root->AddComponent<NavMeshSurface>();
    auto box = [&](Vec3 c, Vec3 s) {
      auto* go = GameObject::Create("Box", &root->GetTransform());
      go->GetTransform().SetPosition(c);
      go->AddComponent<BoxCollider>()->Size = s;
    };
    box({10, -0.05f, 15}, {20, 0.1f, 30});
    // The first wall spans x 0..16 and the second x 4..20, so the gaps lie on opposite sides and
    // the route becomes an S with several corners.
    box({8, 1.5f, 15}, {16, 3, 0.5f});
    box({12, 1.5f, 22}, {16, 3, 0.5f});
    auto* go = GameObject::Create("Agent");
    go->GetTransform().SetPosition({3, 0, 3});
    auto* a = go->AddComponent<NavMeshAgent>();
    e.Frame();
    a->SetDestination({3, 0, 28});
    // 15 seconds at 3.5 units a second cover 52 units, more than the route of about 39, so the
    // trace includes the arrival and some rest.
    for (int i = 0; i < 900; ++i) {
      e.Frame();
      trace.push_back(go->GetTransform().Position());
    }
    return trace;
  };
  std::vector<Vec3> first = run();
  std::vector<Vec3> second = run();
  ASSERT_EQ(first.size(), second.size());
  // Two agents that never moved would also give equal traces, so the arrival is checked too.
  EXPECT_LT(Flat(first.back(), {3, 0, 28}), 1e-3f);
  EXPECT_TRUE(first == second);
}
