/*
 * Checks both lines of defence against colliders of absurd size. The loader must refuse such
 * values in a scene, with an error that names file, object and field, and must leave no objects or
 * bodies behind. Volumes set directly in code bypass the loader, so there the world itself has to
 * keep running and still answer queries about its ordinary bodies.
 */
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "PhysicsTestWorld.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ObjectLoader.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"

using namespace engine;

namespace {

// A scene of one object "Map/Wall" carrying `component`, plus enough plain boxes that the broadphase tree gets
// rebalanced after the load (that is where a bad volume used to corrupt the heap).
nlohmann::json SceneWith(const nlohmann::json& component) {
  nlohmann::json walls = nlohmann::json::array();
  for (int i = 0; i < 40; ++i) {
    // In nlohmann's brace syntax a list made up of pairs that start with a string becomes an
    // object, and other lists become arrays. The extra braces around the component therefore make
    // an array holding one object.
    walls.push_back({{"name", "W" + std::to_string(i)},
                     {"position", {i * 2, 0, 0}},
                     {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {1, 1, 1}}}}}}}});
  }
  walls.push_back({{"name", "Wall"}, {"components", {component}}});
  return {{"objects", {{{"name", "Map"}, {"children", walls}}}}};
}

std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
  std::vector<std::string> out;
  for (auto* c : colliders) out.push_back(c->Name());
  return out;
}

}  // namespace

TEST_F(PhysicsTest, CollidersOfUnusableSizeAreRefusedNamingFileObjectAndField) {
  RegisterPhysicsComponents();
  struct Case {
    const char* component;
    const char* field;
  };
  // Zero, negative and oversized values are covered. 1e38 still fits a float, so a test for
  // infinity alone would let it through, whereas 1e300 is beyond the float range altogether.
  const Case cases[] = {
      {R"({"type": "BoxCollider", "fields": {"size": [1e38, 1, 1]}})", "size"},
      {R"({"type": "BoxCollider", "fields": {"size": [1, 1e6, 1]}})", "size"},
      {R"({"type": "BoxCollider", "fields": {"size": [1, 0, 1]}})", "size"},
      {R"({"type": "BoxCollider", "fields": {"size": [1, 1, -2]}})", "size"},
      {R"({"type": "BoxCollider", "fields": {"center": [0, -3e38, 0]}})", "center"},
      {R"({"type": "SphereCollider", "fields": {"radius": 1e300}})", "radius"},
      {R"({"type": "SphereCollider", "fields": {"radius": 0}})", "radius"},
      {R"({"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": 5e37}})", "height"},
      {R"({"type": "CapsuleCollider", "fields": {"radius": -0.5}})", "radius"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    // The scene is handed over as parsed JSON; the path serves here as the name that the error has
    // to repeat.
    std::string err =
        ObjectLoader::BuildScene(SceneWith(nlohmann::json::parse(c.component)), "maps/bad.json", engine.Assets())
            .Message();
    EXPECT_NE(err.find("maps/bad.json"), std::string::npos) << err;
    EXPECT_NE(err.find("object \"Map/Wall\""), std::string::npos) << err;
    EXPECT_NE(err.find(std::string("field \"") + c.field + "\""), std::string::npos) << err;
    EXPECT_EQ(GameObject::Find("Map"), nullptr) << "a refused file leaves nothing behind";
    // The forty ordinary boxes of the same scene must be gone too, which also gives the next case
    // an empty world.
    EXPECT_EQ(world.BodyCount(), 0);
  }

  // The limits themselves are usable.
  std::string err =
      ObjectLoader::BuildScene(
          SceneWith(nlohmann::json::parse(
              R"({"type": "BoxCollider", "fields": {"size": [1e5, 0.001, 1e5], "center": [-1e5, 0, 1e5]}})")),
          "maps/edge.json", engine.Assets())
          .Message();
  EXPECT_EQ(err, "");
  auto* wall = GameObject::Find("Wall");
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->GetComponent<BoxCollider>()->Size, (Vec3{1e5f, 0.001f, 1e5f}));
}

// Code (or a scale) can still produce a volume the loader never saw; the world must survive it and keep answering
// for the sane bodies.
TEST_F(PhysicsTest, NonFiniteOrHugeVolumesDoNotBreakTheWorld) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const Vec3 bad[] = {{kInf, 1, 1}, {kNaN, kNaN, kNaN}, {1e38f, 1e38f, 1e38f}, {-kInf, 1, 1}};
  constexpr int kBadLayer = 5;
  // Cycling through four bad sizes gives twelve bodies of each kind, all on a layer of their own
  // so that the queries below can mask them out.
  for (int i = 0; i < 48; ++i) Box("bad" + std::to_string(i), {float(i), 0, 0}, bad[i % 4], kBadLayer);
  Object("far", {kNaN, 0, 0}, kBadLayer)->AddComponent<SphereCollider>();
  Object("scaled", {0, 0, 50}, kBadLayer)
      ->AddComponent<SphereCollider>()
      ->GetTransform()
      .SetLocalScale({3e38f, 3e38f, 3e38f});
  Box("target", {0, 0, -10}, {1, 1, 1});
  for (int frame = 0; frame < 3; ++frame) engine.Frame();
  // 48 bad boxes, the two spheres and the target: unusable volumes still count as bodies and are
  // not dropped.
  EXPECT_EQ(world.BodyCount(), 51);

  RaycastHit hit;
  // Cast down from y = 20 onto the target's top face at y = 0.5, which makes the distance 19.5.
  ASSERT_TRUE(Physics::Raycast({0.25f, 20, -10}, {0, -1, 0}, 100, 1u << 0, &hit));
  EXPECT_EQ(hit.HitCollider->Name(), "target");
  EXPECT_NEAR(hit.Distance, 19.5f, 1e-3f);
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, -10}, 1.f, 1u << 0)), (std::vector<std::string>{"target"}));
}
