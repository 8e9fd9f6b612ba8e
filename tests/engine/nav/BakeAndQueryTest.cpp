/*
 * Bakes a navigation mesh from the boxes of the NavTest map and puts point, path and reachability
 * queries to it. Tests shape the map first, then bake by running a frame or calling Bake(),
 * because the static NavMesh queries answer from the baked, active surface. Expected positions
 * follow from box faces moved out by the agent radius of 0.5, with margins for the voxel grid.
 * Other tests check that failed bakes report a reason and leave no mesh, and that bad queries
 * return false and clear their path.
 */
#include <limits>
#include <string>
#include <vector>

#include "NavTestMap.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"

using namespace engine;

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
}  // namespace

TEST_F(NavTest, BakesOnStartFromFloorAndWallsKeepingTheAgentRadiusOffWalls) {
  AddBox("Block", {10, 1.5f, 10}, {4, 3, 4});  // x 8..12, z 8..12
  EXPECT_FALSE(surface->IsBaked());
  engine.Frame();
  ASSERT_TRUE(surface->IsBaked()) << surface->LastError();
  EXPECT_EQ(nav.ActiveSurface(), surface);

  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({3, 0.5f, 3}, 1.f, &hit));
  EXPECT_LT(Flat(hit.Position, {3, 0, 3}), 1e-3f);
  EXPECT_NEAR(hit.Position.y, 0.f, 0.25f);
  // The distance is measured in three dimensions from the query point, so it includes the 0.5 of
  // height above the floor.
  EXPECT_NEAR(hit.Distance, Vec3::Distance(hit.Position, {3, 0.5f, 3}), 1e-4f);

  // Next to the block the mesh ends one agent radius (0.5) from its face at x = 8.
  ASSERT_TRUE(NavMesh::SamplePosition({7.9f, 0, 10}, 2.f, &hit));
  EXPECT_NEAR(hit.Position.x, 7.5f, 0.2f);
  // The nearest mesh edge is at x = 7.5, 0.4 away: outside this radius of 0.2 but inside the 2
  // used above.
  EXPECT_FALSE(NavMesh::SamplePosition({7.9f, 0, 10}, 0.2f, &hit));
  // The block's top is a walkable island of its own, far above the floor.
  ASSERT_TRUE(NavMesh::SamplePosition({10, 3, 10}, 0.5f, &hit));
  EXPECT_NEAR(hit.Position.y, 3.f, 0.25f);
  EXPECT_FALSE(NavMesh::IsReachable({3, 0, 3}, {10, 3, 10}));
  EXPECT_TRUE(NavMesh::IsReachable({3, 0, 3}, {17, 0, 27}));
}

TEST_F(NavTest, MovingThingsAndTriggersAreNotBaked) {
  // A trigger, a carving obstacle's box and an agent's box over the floor leave the floor under them walkable.
  AddBox("Zone", {5, 1, 5}, {3, 2, 3})->IsTrigger = true;
  // With carving on, the obstacle would cut a hole of its own; off, only a wrongly baked box could
  // block the floor here.
  AddBox("Door", {15, 1, 5}, {3, 2, 3})->GetGameObject().AddComponent<NavMeshObstacle>()->Carving = false;
  auto* monster = AddBox("Monster", {5, 1, 25}, {3, 2, 3});
  monster->GetGameObject().AddComponent<NavMeshAgent>();
  AddBox("Disabled", {15, 1, 25}, {3, 2, 3})->SetEnabled(false);
  Bake();
  for (Vec3 p : {Vec3{5, 0, 5}, Vec3{15, 0, 5}, Vec3{5, 0, 25}, Vec3{15, 0, 25}}) {
    NavMeshHit hit;
    // A baked box 3 wide would push the mesh 1.5 + 0.5 = 2 units away from its centre, far beyond
    // this radius of 0.3.
    EXPECT_TRUE(NavMesh::SamplePosition(p, 0.3f, &hit)) << p.x << ", " << p.z;
  }
}

TEST_F(NavTest, BakeFailuresNameTheSurfaceAndLeaveNoMesh) {
  std::vector<std::string> errors;
  Log::SetQuiet(true);
  // The sink holds a reference to the local `errors`, so it must be removed before the test
  // returns.
  Log::SetSink([&](char level, std::string_view m) {
    if (level == 'E') errors.emplace_back(m);
  });
  // The floor is the map's only box, so making it a trigger leaves the bake without any input.
  map->GetTransform().Find("Floor")->GetGameObject().GetComponent<BoxCollider>()->IsTrigger = true;
  EXPECT_FALSE(surface->Bake());
  EXPECT_FALSE(surface->IsBaked());
  EXPECT_NE(surface->LastError().find("NavMeshSurface \"Map\" in scene \"Map\""), std::string::npos)
      << surface->LastError();
  EXPECT_NE(surface->LastError().find("no enabled, non-trigger BoxCollider"), std::string::npos);

  // A floor too narrow for the agent leaves nothing walkable.
  auto* ledge = AddBox("Ledge", {5, 0, 5}, {0.6f, 0.1f, 10});
  // The ledge is 0.6 wide and loses 0.5 on either side to the agent radius, so no width remains.
  EXPECT_FALSE(surface->Bake());
  EXPECT_NE(surface->LastError().find("nothing walkable"), std::string::npos) << surface->LastError();

  // Now 3 of the 4 units stay walkable, which leaves the zero agent height as the only reason to
  // fail.
  ledge->Size = {4, 0.1f, 10};
  surface->AgentHeight = 0.f;
  EXPECT_FALSE(surface->Bake());
  EXPECT_NE(surface->LastError().find("bad bake settings"), std::string::npos) << surface->LastError();
  ASSERT_EQ(errors.size(), 3u);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  for (auto& e : errors) EXPECT_EQ(e.rfind("NavMeshSurface \"Map\" in scene \"Map\": bake failed: ", 0), 0u) << e;
  EXPECT_EQ(nav.ActiveSurface(), nullptr);
  EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, 1, nullptr));

  surface->AgentHeight = 2.f;
  // A good bake after failed ones must clear the old error and make the surface active again.
  EXPECT_TRUE(surface->Bake());
  EXPECT_TRUE(surface->LastError().empty());
  EXPECT_EQ(nav.ActiveSurface(), surface);
  Log::SetSink(nullptr);
  Log::SetQuiet(false);
}

TEST_F(NavTest, PathGoesAroundAWallThroughItsGap) {
  WallAcross(16.f);
  Bake();
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({5, 0, 5}, {5, 0, 25}, &path));
  EXPECT_EQ(path.Status, NavMeshPathStatus::Complete);
  ASSERT_GE(path.Corners.size(), 3u);
  EXPECT_LT(Flat(path.Corners.front(), {5, 0, 5}), 1e-3f);
  EXPECT_LT(Flat(path.Corners.back(), {5, 0, 25}), 1e-3f);
  // Around the wall's end at x = 16, at least an agent radius clear of it.
  bool throughGap = false;
  // Any one corner in the gap is enough. The limit is 16.4 rather than 16.5 to allow for voxel
  // rounding.
  for (Vec3 c : path.Corners) throughGap |= c.x >= 16.4f && c.z > 14 && c.z < 16;
  EXPECT_TRUE(throughGap);
  // Half the route is at least the straight line to a point one radius past the wall's end, about
  // 15.2, so the whole exceeds 30.4.
  EXPECT_GT(path.Length(), 2 * Vec3::Distance({5, 0, 5}, {16.5f, 0, 15}));
  EXPECT_TRUE(NavMesh::IsReachable({5, 0, 5}, {5, 0, 25}));
}

TEST_F(NavTest, UnreachablePointGivesAPartialPathToTheNearestReachablePoint) {
  WallAcross(20.f);
  Bake();
  NavMeshPath path;
  // A partial path still counts as success here, so callers must look at Status or ask
  // IsReachable, which is false for the same two points.
  ASSERT_TRUE(NavMesh::CalculatePath({5, 0, 5}, {5, 0, 25}, &path));
  EXPECT_EQ(path.Status, NavMeshPathStatus::Partial);
  // The wall spans z 14.75..15.25; the start side ends half a metre before it.
  EXPECT_NEAR(path.Corners.back().z, 14.25f, 0.2f);
  EXPECT_NEAR(path.Corners.back().x, 5.f, 0.2f);
  EXPECT_FALSE(NavMesh::IsReachable({5, 0, 5}, {5, 0, 25}));
}

TEST_F(NavTest, BadQueriesFailSafely) {
  Bake();
  struct Case {
    const char* what;
    Vec3 from, to;
  };
  const Case cases[] = {
      {"NaN start", {kNaN, 0, 5}, {5, 0, 25}},
      {"infinite end", {5, 0, 5}, {kInf, 0, 25}},
      {"end far off the mesh", {5, 0, 5}, {100, 0, 100}},
      {"start far below", {5, -50, 5}, {5, 0, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshPath path;
    // Starts from stale contents that look valid, so the checks below prove that a failed call
    // resets both the status and the corners.
    path.Status = NavMeshPathStatus::Complete;
    path.Corners.push_back({1, 2, 3});
    EXPECT_FALSE(NavMesh::CalculatePath(c.from, c.to, &path));
    EXPECT_EQ(path.Status, NavMeshPathStatus::Invalid);
    EXPECT_TRUE(path.Corners.empty());
    EXPECT_FALSE(NavMesh::IsReachable(c.from, c.to));
  }
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({kNaN, 0, 0}, 1, &hit));
  EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, -1, &hit));
  EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, kNaN, &hit));
  EXPECT_FALSE(NavMesh::SamplePosition({5, 5, 5}, 1, &hit)) << "five units above the floor is not within one";
  // None of the failed samples above may leave the result marked as a hit.
  EXPECT_FALSE(hit.Hit);
}

TEST(NavNoWorld, QueriesFail) {
  // An engine without a NavMeshWorld added: the static queries have nothing to ask and must return
  // false, even when given a null result pointer.
  Engine engine;
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 0}, &path));
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 10, nullptr));
  EXPECT_FALSE(NavMesh::IsReachable({0, 0, 0}, {1, 0, 0}));
}
