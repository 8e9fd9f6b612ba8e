/*
 * Holds ObstacleRayGrid to the answers of the world's general raycast, which serves as the
 * reference. Colliders are placed on one layer, the world is synced, and the same rays go through
 * both queries, either as thousands of seeded random rays or as chosen edge cases. Other tests
 * move, disable and add colliders under a living grid, and check that grids are shared per layer
 * mask.
 */
#include "engine/physics/ObstacleRayGrid.h"

#include <cmath>
#include <vector>

#include "PhysicsTestWorld.h"
#include "engine/core/Random.h"
#include "engine/physics/ObstacleRayQueries.h"

namespace {

constexpr int kWall = 9;
constexpr uint32_t kWallMask = 1u << kWall;

struct Ray {
  engine::Vec3 origin, dir;
  float length;
};

// Seeded rays over a square of half size `half`: mostly level, as cones cast them, some steep, a few "forever".
std::vector<Ray> SeededRays(uint64_t seed, int count, float half) {
  // A fixed seed gives the same rays on each run, so a disagreement can be reproduced.
  engine::Random rng(seed);
  std::vector<Ray> rays;
  rays.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Ray r;
    // A draw of 0.75 with `half` = 9 gives x = (1.5 - 1) * 9 = 4.5, and for the height 0.75 * 3 -
    // 0.5 = 1.75. Some origins therefore lie below y = 0.
    r.origin = {(rng.NextValue() * 2.f - 1.f) * half, rng.NextValue() * 3.f - 0.5f,
                (rng.NextValue() * 2.f - 1.f) * half};
    float h = rng.NextValue() * 6.2831853f;
    // Every fourth ray gets a vertical part. The level part has length 1 before normalizing, so a
    // y of 1 means a climb of 45 degrees.
    float y = i % 4 == 0 ? rng.NextValue() * 2.f - 1.f : 0.f;
    r.dir = engine::Vec3{std::sin(h), y, std::cos(h)}.Normalized();
    r.length = i % 50 == 0 ? 1.0e6f : rng.NextValue() * 12.f;
    rays.push_back(r);
  }
  return rays;
}

class ObstacleRayGridTest : public PhysicsTest {
 protected:
  // Casts every ray through the grid and the general query; returns how many disagreed (hit, distance, collider).
  int Disagreements(engine::ObstacleRayGrid& grid, const std::vector<Ray>& rays, int* hits = nullptr) {
    int bad = 0;
    for (const Ray& r : rays) {
      engine::RaycastHit a, b;
      bool ha = world.Raycast(r.origin, r.dir, r.length, kWallMask, &a, engine::QueryTriggerInteraction::Ignore);
      bool hb = grid.Raycast(r.origin, r.dir, r.length, &b);
      // Distance and collider are compared only when both queries hit; after a miss on both sides
      // there is nothing to compare. The tolerance allows for the two computing the distance in
      // different ways.
      if (ha != hb || (ha && (std::fabs(a.Distance - b.Distance) > 1e-4f || a.HitCollider != b.HitCollider))) ++bad;
      if (hits && ha) ++*hits;
    }
    return bad;
  }
};

TEST_F(ObstacleRayGridTest, AgreesWithTheGeneralQueryForEveryShapeTurnedOrUpright) {
  Box("wall", {0, 1, 0}, {6, 2, 0.5f}, kWall);
  Box("turned", {-4, 1, 3}, {3, 2, 0.4f}, kWall)->GetTransform().SetEulerAngles({0, 37, 0});
  Box("tilted", {4, 1, -3}, {2, 1, 2}, kWall)->GetTransform().SetEulerAngles({20, 10, 30});
  auto* pillar = Object("pillar", {3, 0, 4}, kWall)->AddComponent<engine::CapsuleCollider>();
  pillar->Center = {0, 1, 0};
  pillar->Radius = 0.6f;
  pillar->Height = 2.f;
  auto* log = Object("log", {-3, 0.5f, -4}, kWall)->AddComponent<engine::CapsuleCollider>();
  log->Direction = engine::CapsuleDirection::X;
  Sphere("ball", {0, 0.5f, 6}, 0.8f, kWall);
  Box("other layer", {0, 1, -6}, {6, 2, 0.5f}, 0);
  Box("trigger", {0, 1, 3}, {6, 2, 0.5f}, kWall)->IsTrigger = true;
  world.SyncTransforms();

  engine::ObstacleRayGrid grid(world, kWallMask);
  int hits = 0;
  auto rays = SeededRays(7, 20000, 9.f);
  EXPECT_EQ(Disagreements(grid, rays, &hits), 0);
  EXPECT_EQ(grid.ColliderCount(), 6);  // neither the trigger nor the other layer
  // Agreement would prove little if nearly all rays missed or nearly all hit, so the count of hits
  // must stay between these bounds.
  EXPECT_GT(hits, 1000);
  EXPECT_LT(hits, 18000);
}

TEST_F(ObstacleRayGridTest, FollowsAMovingWallAndCollidersThatComeAndGo) {
  engine::BoxCollider* door = Box("door", {0, 1, 0}, {4, 2, 0.3f}, kWall);
  engine::BoxCollider* far = Box("far", {0, 1, 8}, {4, 2, 0.3f}, kWall);
  world.SyncTransforms();
  engine::ObstacleRayGrid grid(world, kWallMask);
  engine::RaycastHit hit;
  ASSERT_TRUE(grid.Raycast({0, 1, -3}, {0, 0, 1}, 20.f, &hit));
  EXPECT_EQ(hit.HitCollider, door);

  // The door slides aside, beyond the walls it was binned with: the ray now reaches the far wall.
  door->GetTransform().SetPosition({30, 1, 0});
  world.SyncTransforms();
  // The sync comes first: it brings the world up to date with the moved transform, and the refresh
  // then brings the grid up to date.
  grid.Refresh();
  ASSERT_TRUE(grid.Raycast({0, 1, -3}, {0, 0, 1}, 20.f, &hit));
  EXPECT_EQ(hit.HitCollider, far);
  ASSERT_TRUE(grid.Raycast({30, 1, -3}, {0, 0, 1}, 20.f, &hit));
  EXPECT_EQ(hit.HitCollider, door);

  // A small step within the grid re-bins only that wall.
  int rebuilds = grid.Rebuilds();
  door->GetTransform().SetPosition({29, 1, 2});
  world.SyncTransforms();
  grid.Refresh();
  EXPECT_EQ(grid.Rebuilds(), rebuilds);
  ASSERT_TRUE(grid.Raycast({29, 1, -3}, {0, 0, 1}, 20.f, &hit));
  // From z = -3 to the door's centre at z = 2 is 5, less half its thickness of 0.3.
  EXPECT_NEAR(hit.Distance, 5.f - 0.15f, 1e-4f);

  far->SetEnabled(false);
  // No sync or refresh stands between disabling the wall and this cast: a disabled collider must
  // vanish from the grid at once.
  EXPECT_FALSE(grid.Raycast({0, 1, -3}, {0, 0, 1}, 20.f));
  Box("new", {0, 1, 4}, {4, 2, 0.3f}, kWall);
  world.SyncTransforms();
  // Only the world was synced, so the grid has to notice the added collider without a call to
  // Refresh.
  ASSERT_TRUE(grid.Raycast({0, 1, -3}, {0, 0, 1}, 20.f, &hit));
  EXPECT_NEAR(hit.Distance, 7.f - 0.15f, 1e-4f);

  // A half size of 35 takes in the door at x = 29 as well as the walls near the origin.
  auto rays = SeededRays(11, 5000, 35.f);
  EXPECT_EQ(Disagreements(grid, rays), 0);
}

TEST_F(ObstacleRayGridTest, RefusesWhatTheGeneralQueryRefuses) {
  Box("wall", {0, 1, 0}, {4, 2, 4}, kWall);
  world.SyncTransforms();
  engine::ObstacleRayGrid grid(world, kWallMask);
  const float nan = std::nanf("");
  struct Case {
    engine::Vec3 origin, dir;
    float length;
  } cases[] = {
      {{0, 1, 0}, {1, 0, 0}, 10.f},     // starts inside
      {{0, 1, -5}, {0, 0, 0}, 10.f},    // no direction
      {{0, 1, -5}, {0, 0, 1}, -1.f},    // negative length
      {{0, 1, -5}, {0, 0, 1}, nan},     // not a number
      {{nan, 1, -5}, {0, 0, 1}, 10.f},  // origin not finite
      {{0, 1, -5}, {0, 0, 1}, 2.9f},    // stops short
  };
  // Checking the general query for a miss too keeps a case from passing because both wrongly hit.
  // In the last one the wall's face is at z = -2, 3 away from the origin, so 2.9 falls short.
  for (const Case& c : cases) {
    bool general =
        world.Raycast(c.origin, c.dir, c.length, kWallMask, nullptr, engine::QueryTriggerInteraction::Ignore);
    EXPECT_EQ(grid.Raycast(c.origin, c.dir, c.length), general);
    EXPECT_FALSE(general);
  }
}

TEST_F(ObstacleRayGridTest, TheEngineKeepsOneGridPerMask) {
  Box("wall", {0, 1, 0}, {4, 2, 0.5f}, kWall);
  world.SyncTransforms();
  engine::ObstacleRayGrid* a = engine::ObstacleRayQueries::Grid(engine, kWallMask);
  EXPECT_EQ(engine::ObstacleRayQueries::Grid(engine, kWallMask), a);
  EXPECT_NE(engine::ObstacleRayQueries::Grid(engine, kWallMask | 1u), a);
  EXPECT_TRUE(engine::ObstacleRayQueries::Raycast({0, 1, -3}, {0, 0, 1}, 10.f, kWallMask));
  // The same ray that just hit, now with a mask for layer 3 only, must pass the wall on layer 9.
  EXPECT_FALSE(engine::ObstacleRayQueries::Raycast({0, 1, -3}, {0, 0, 1}, 10.f, 1u << 3));
}

}  // namespace
