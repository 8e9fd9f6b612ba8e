#include <cmath>
#include <limits>
#include <vector>

#include "PhysicsTestWorld.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
  std::vector<std::string> out;
  for (auto* c : colliders) out.push_back(c->Name());
  return out;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

}  // namespace

TEST_F(PhysicsTest, OverlapSphereFindsEnabledCollidersInCreationOrder) {
  // Created far from the centre first so that neither distance nor position decides the order.
  Box("far_box", {2.5f, 0, 0}, {1, 1, 1});
  Sphere("near_sphere", {0.5f, 0, 0}, 0.2f);
  auto* capsule = Object("capsule", {0, 0, -2.4f})->AddComponent<CapsuleCollider>();
  capsule->Radius = 0.3f;
  capsule->Height = 3.f;
  capsule->Direction = CapsuleDirection::Z;  // spans z = -3.9 ... -0.9
  Box("outside", {0, 0, 4}, {1, 1, 1});
  Box("disabled", {0, 0, 0.5f}, {0.2f, 0.2f, 0.2f})->SetEnabled(false);
  Box("inactive", {0, 0.5f, 0}, {0.2f, 0.2f, 0.2f})->GetGameObject().SetActive(false);
  auto* trigger = Box("trigger", {-0.5f, 0, 0}, {0.2f, 0.2f, 0.2f}, 3);
  trigger->IsTrigger = true;

  Physics::SyncTransforms();
  // The far box's face is at x = 2.
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 2.05f)),
            (std::vector<std::string>{"far_box", "near_sphere", "capsule", "trigger"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 2.05f, LayerMask::kAll, QueryTriggerInteraction::Ignore)),
            (std::vector<std::string>{"far_box", "near_sphere", "capsule"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 2.05f, 1u << 3)), (std::vector<std::string>{"trigger"}));
  // Just short of the far box's face.
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.95f, 1u << 0)),
            (std::vector<std::string>{"near_sphere", "capsule"}));
}

TEST_F(PhysicsTest, OverlapSphereIsExactWithinTheBoundingBoxes) {
  auto* box = Box("box", {0, 0, 0}, {2, 2, 2});
  box->GetTransform().SetEulerAngles({0, 45, 0});  // corners now point along the axes, faces along the diagonals
  auto* capsule = Object("capsule", {10, 0, 0})->AddComponent<CapsuleCollider>();
  capsule->Radius = 0.5f;
  capsule->Height = 4.f;  // along y: the caps' centres at y = ±1.5
  Sphere("ball", {0, 0, 10}, 1.f);
  Physics::SyncTransforms();
  struct Case {
    Vec3 center;
    float radius;
    bool expect;
  };
  const Case cases[] = {
      {{1.3f, 0, 0}, 0.2f, true},       // in front of the corner on +x
      {{1.2f, 0, 1.2f}, 0.45f, false},  // inside the box's bounds, off the diagonal face (1.70 - 1 = 0.70 away)
      {{1.2f, 0, 1.2f}, 0.75f, true},
      {{10.9f, 1.9f, 0}, 0.3f, false},  // beside the top cap: 0.98 from its centre, reach 0.8
      {{10.9f, 1.9f, 0}, 0.5f, true},   // reach 1.0
      {{10.9f, 0, 0}, 0.35f, false},    // beside the straight part: 0.9 from the axis
      {{10.9f, 0, 0}, 0.4f, true},      // exactly touching counts
      {{0, 0, 11.9f}, 0.95f, true},
      {{0, 0, 12.1f}, 1.05f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.center.x << ", " << c.center.y << ", " << c.center.z << " r " << c.radius);
    EXPECT_EQ(!Physics::OverlapSphere(c.center, c.radius).empty(), c.expect);
  }
}

TEST_F(PhysicsTest, ReenabledColliderKeepsItsPlaceInTheOrder) {
  auto* first = Box("first", {0, 0, 0}, {1, 1, 1});
  Box("second", {0.2f, 0, 0}, {1, 1, 1});
  Physics::SyncTransforms();
  first->SetEnabled(false);
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.f)), (std::vector<std::string>{"second"}));
  first->SetEnabled(true);
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.f)), (std::vector<std::string>{"first", "second"}));
}

TEST_F(PhysicsTest, RaycastHitsTheNearestAcceptedCollider) {
  Box("wall", {5, 0, 0}, {1, 4, 4}, 8);                  // faces x = 4.5
  Box("pillar", {3, 0, 0}, {0.5f, 4, 0.5f}, 9);          // faces x = 2.75
  Sphere("ball", {0, 0, 5}, 1.f);                        // surface at z = 4
  auto* zone = Box("zone", {1, 0, 0}, {0.5f, 4, 4}, 8);  // faces x = 0.75
  zone->IsTrigger = true;
  Box("around", {0, 0, -3}, {2, 2, 2}, 8);  // contains the origins below at z = -3
  auto* post = Object("post", {-5, 0, 0})->AddComponent<CapsuleCollider>();
  post->Height = 3.f;  // radius 0.5: the caps' tops at y = ±1.5
  Box("turned", {-10, 0, 10}, {2, 2, 2})->GetTransform().SetEulerAngles({0, 45, 0});
  Physics::SyncTransforms();

  struct Case {
    const char* what;
    Vec3 origin, direction;
    float distance;
    uint32_t mask;
    QueryTriggerInteraction triggers;
    const char* expect;  // null: no hit
    float expectDistance;
    Vec3 expectNormal;
  };
  const auto ignore = QueryTriggerInteraction::Ignore, collide = QueryTriggerInteraction::Collide;
  const Case cases[] = {
      {"nearest of two", {0, 0, 0}, {1, 0, 0}, 10, LayerMask::kAll, ignore, "pillar", 2.75f, {-1, 0, 0}},
      {"mask skips the nearer", {0, 0, 0}, {2, 0, 0}, 10, 1u << 8, ignore, "wall", 4.5f, {-1, 0, 0}},
      {"trigger when asked", {0, 0, 0}, {1, 0, 0}, 10, LayerMask::kAll, collide, "zone", 0.75f, {-1, 0, 0}},
      {"too short", {0, 0, 0}, {1, 0, 0}, 2.7f, LayerMask::kAll, ignore, nullptr, 0, {}},
      {"sphere", {0, 0, 0}, {0, 0, 1}, kInf, LayerMask::kAll, ignore, "ball", 4.f, {0, 0, -1}},
      {"origin inside is not hit", {0, 0, -3}, {0, 0, 1}, 20, LayerMask::kAll, ignore, "ball", 7.f, {0, 0, -1}},
      {"leaving the box behind", {0, 0, -6}, {0, 0, 1}, 20, LayerMask::kAll, ignore, "around", 2.f, {0, 0, -1}},
      {"nothing there", {0, 0, 0}, {0, 1, 0}, 100, LayerMask::kAll, ignore, nullptr, 0, {}},
      {"capsule side", {0, 0, 0}, {-1, 0, 0}, 100, LayerMask::kAll, ignore, "post", 4.5f, {1, 0, 0}},
      {"capsule cap", {-5, 5, 0}, {0, -1, 0}, 100, LayerMask::kAll, ignore, "post", 3.5f, {0, 1, 0}},
      {"capsule cap off its axis",
       {-4.7f, 5, 0},
       {0, -1, 0},
       100,
       LayerMask::kAll,
       ignore,
       "post",
       3.6f,
       {0.6f, 0.8f, 0}},
      {"turned box face",
       {-13, 0, 7},
       {1, 0, 1},
       100,
       LayerMask::kAll,
       ignore,
       "turned",
       3.2426f,
       {-0.70711f, 0, -0.70711f}},
      {"zero direction", {0, 0, 0}, {0, 0, 0}, 100, LayerMask::kAll, ignore, nullptr, 0, {}},
      {"NaN direction", {0, 0, 0}, {kNaN, 0, 0}, 100, LayerMask::kAll, ignore, nullptr, 0, {}},
      {"NaN origin", {kNaN, 0, 0}, {1, 0, 0}, 100, LayerMask::kAll, ignore, nullptr, 0, {}},
      {"negative distance", {0, 0, 0}, {1, 0, 0}, -1, LayerMask::kAll, ignore, nullptr, 0, {}},
  };
  // A crowded world (runs of boxes longer than one block) must answer as a small one does.
  for (int crowd : {0, 100}) {
    for (int i = 0; i < crowd; ++i) Sphere("far", {30.f + static_cast<float>(i), -40, -60}, 0.3f);
    Physics::SyncTransforms();
    SCOPED_TRACE(testing::Message() << world.BodyCount() << " bodies");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      RaycastHit hit;
      hit.Distance = -123.f;
      bool any = Physics::Raycast(c.origin, c.direction, c.distance, c.mask, &hit, c.triggers);
      ASSERT_EQ(any, c.expect != nullptr);
      if (!c.expect) {
        EXPECT_EQ(hit.Distance, -123.f) << "a miss leaves the hit alone";
        continue;
      }
      EXPECT_EQ(hit.HitCollider->Name(), c.expect);
      EXPECT_NEAR(hit.Distance, c.expectDistance, 1e-3f);
      Vec3 dir = c.direction.Normalized();
      EXPECT_NEAR(Vec3::Distance(hit.Point, c.origin + dir * c.expectDistance), 0.f, 1e-3f);
      EXPECT_NEAR(Vec3::Distance(hit.Normal, c.expectNormal), 0.f, 1e-2f);
      EXPECT_EQ(hit.HitTransform(), &hit.HitCollider->GetTransform());
    }
  }
}

TEST_F(PhysicsTest, CollidersFollowTheirTransformsOncePerFrame) {
  auto* parent = Object("parent", {10, 0, 0});
  parent->GetTransform().SetLocalScale({2, 2, 2});
  parent->GetTransform().SetEulerAngles({0, 90, 0});
  auto* child = GameObject::Create("child", &parent->GetTransform());
  child->GetTransform().SetLocalPosition({0, 0, 1});  // world (12, 0, 0) after the yaw and the scale
  auto* box = child->AddComponent<BoxCollider>();
  box->Size = {1, 1, 1};       // 2 × 2 × 2 in the world
  box->Center = {0, 0, 0.5f};  // one more world unit along +x
  Physics::SyncTransforms();

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 50, LayerMask::kAll, &hit));
  EXPECT_NEAR(hit.Distance, 12.f, 1e-3f);

  parent->GetTransform().SetPosition({-10, 0, 0});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 50, LayerMask::kAll, &hit))
      << "the world keeps the synced pose until the next frame";
  engine.Frame();
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 50));
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {-1, 0, 0}, 50, LayerMask::kAll, &hit));
  EXPECT_NEAR(hit.Distance, 6.f, 1e-3f);

  box->Size = {0.5f, 0.5f, 0.5f};  // 1 × 1 × 1 in the world, centre at x = -7
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {-1, 0, 0}, 50, LayerMask::kAll, &hit));
  EXPECT_NEAR(hit.Distance, 6.5f, 1e-3f);
  EXPECT_EQ(Names(Physics::OverlapSphere({-7, 0, 0}, 0.1f)), (std::vector<std::string>{"child"}));
}

TEST_F(PhysicsTest, QueriesWithoutAWorldOrWithBadInputFindNothing) {
  Box("box", {0, 0, 0}, {1, 1, 1});
  EXPECT_TRUE(Physics::OverlapSphere({kNaN, 0, 0}, 1).empty());
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, kNaN).empty());
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1).empty());
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0).size(), 1u) << "a point inside the box still overlaps it";
}

TEST(PhysicsNoWorld, QueriesFindNothing) {
  Engine engine;
  engine.Scenes().SetActiveScene(engine.Scenes().CreateScene("Test"));
  GameObject::Create("box")->AddComponent<BoxCollider>();
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 5).empty());
  EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, 10));
}

TEST(PhysicsLateWorld, PicksUpTheEnabledCollidersThatExist) {
  Engine engine;
  engine.Scenes().SetActiveScene(engine.Scenes().CreateScene("Test"));
  GameObject::Create("on")->AddComponent<BoxCollider>();
  GameObject::Create("off")->AddComponent<BoxCollider>()->SetEnabled(false);
  auto& world = engine.AddSystem<PhysicsWorld>(engine);
  EXPECT_EQ(world.BodyCount(), 1);
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1)), (std::vector<std::string>{"on"}));
}

// The world picks up what changed about a body at each sync: where it is, how it is turned, its layer and whether it
// is a trigger. Each step changes one thing and then the ray must see exactly that.
TEST_F(PhysicsTest, QueriesSeeEachBodyAsItWasLastSynced) {
  auto* box = Box("box", {5, 0, 0}, {2, 2, 2}, 3);  // faces x = 4 while unturned
  Box("still", {0, 0, 5}, {1, 1, 1}, 3);
  Physics::SyncTransforms();
  auto distance = [](uint32_t mask, QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) {
    RaycastHit hit;
    return Physics::Raycast({0, 0, 0}, {1, 0, 0}, 50, mask, &hit, triggers) ? hit.Distance : -1.f;
  };
  EXPECT_NEAR(distance(1u << 3), 4.f, 1e-4f);
  // Moving again and again: its box follows at every sync.
  for (float x : {8.f, 12.f, 6.f}) {
    box->GetTransform().SetPosition({x, 0, 0});
    Physics::SyncTransforms();
    EXPECT_NEAR(distance(1u << 3), x - 1.f, 1e-4f) << "at x = " << x;
  }
  // Turned 45 degrees about y: the corner points at the ray, √2 from the centre.
  box->GetTransform().SetEulerAngles({0, 45, 0});
  Physics::SyncTransforms();
  EXPECT_NEAR(distance(1u << 3), 6.f - std::sqrt(2.f), 1e-4f);
  box->GetTransform().SetEulerAngles({0, 0, 0});
  Physics::SyncTransforms();
  EXPECT_NEAR(distance(1u << 3), 5.f, 1e-4f);
  // Another layer: gone from the old mask, found by the new one.
  box->GetGameObject().SetLayer(4);
  Physics::SyncTransforms();
  EXPECT_EQ(distance(1u << 3), -1.f);
  EXPECT_NEAR(distance(1u << 4), 5.f, 1e-4f);
  EXPECT_EQ(Names(Physics::OverlapSphere({6, 0, 0}, 0.5f, 1u << 3)), std::vector<std::string>{});
  EXPECT_EQ(Names(Physics::OverlapSphere({6, 0, 0}, 0.5f, 1u << 4)), std::vector<std::string>{"box"});
  // A trigger now: skipped by rays unless they ask for triggers.
  box->IsTrigger = true;
  Physics::SyncTransforms();
  EXPECT_EQ(distance(1u << 4), -1.f);
  EXPECT_NEAR(distance(1u << 4, QueryTriggerInteraction::Collide), 5.f, 1e-4f);
}

// The queries remember the current engine's world; an engine that goes takes its world with it, and the next
// engine's queries answer from its own world, or find nothing without one.
TEST(PhysicsWorlds, EachEngineIsQueriedInItsOwnWorld) {
  auto withBox = [](bool world, bool box) {
    Engine engine;
    engine.Scenes().SetActiveScene(engine.Scenes().CreateScene("Test"));
    if (world) engine.AddSystem<PhysicsWorld>(engine);
    if (box) GameObject::Create("box")->AddComponent<BoxCollider>()->Size = {1, 1, 1};
    Physics::SyncTransforms();
    return Physics::Raycast({0, 0, -5}, {0, 0, 1}, 10);
  };
  EXPECT_TRUE(withBox(true, true));
  EXPECT_FALSE(withBox(true, false));
  EXPECT_FALSE(withBox(false, true));
  EXPECT_TRUE(withBox(true, true));
}
