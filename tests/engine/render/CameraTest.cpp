#include "engine/render/model/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/model/CameraBrain.h"
#include "engine/render/model/VirtualCamera.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

class CameraTest : public ::testing::Test {
 protected:
  Engine engine{EngineConfig{1, "content-none", "data", 0.1f}};
};

}  // namespace

TEST_F(CameraTest, KnownPointsProjectToKnownPixels) {
  GameObject* go = GameObject::Create("Cam");
  auto* cam = go->AddComponent<Camera>();
  cam->FieldOfView = 90.f;  // tan(45°) = 1: at depth d the view spans ±d vertically
  struct Case {
    Vec3 cameraPosition;
    Vec3 cameraEuler;
    Vec2 screen;
    Vec3 world;
    Vec3 expected;  // pixels from the bottom left, depth
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {1000, 1000}, {0, 0, 10}, {500, 500, 10}},
      {{0, 0, 0}, {0, 0, 0}, {1000, 1000}, {10, 10, 10}, {1000, 1000, 10}},
      {{0, 0, 0}, {0, 0, 0}, {1000, 1000}, {-5, 0, 10}, {250, 500, 10}},
      // A portrait screen: the same point is as high but the view is narrower, so x moves further out.
      {{0, 0, 0}, {0, 0, 0}, {1080, 1920}, {2, 4, 8}, {540 + 540 * (2.f / 8.f) / (1080.f / 1920.f), 1440, 8}},
      // Looking straight down from 10 above, the camera's up (world +z) is the top of the screen.
      {{0, 10, 0}, {90, 0, 0}, {1000, 1000}, {0, 0, 5}, {500, 750, 10}},
      // Turned to face +x, a point to the camera's right (world −z) lands right of centre.
      {{0, 0, 0}, {0, 90, 0}, {1000, 1000}, {10, 0, -5}, {750, 500, 10}},
  };
  for (const Case& c : cases) {
    go->GetTransform().SetPosition(c.cameraPosition);
    go->GetTransform().SetEulerAngles(c.cameraEuler);
    Vec3 p = cam->WorldToScreenPoint(c.world, c.screen);
    ExpectNear(
        p, c.expected, 0.05f,
        "point " + std::to_string(c.world.x) + "," + std::to_string(c.world.y) + "," + std::to_string(c.world.z));
    // The ray back through that pixel passes through the point.
    Ray ray = cam->ScreenPointToRay({p.x, p.y}, c.screen);
    Vec3 toPoint = c.world - ray.Origin;
    EXPECT_NEAR(Vec3::Angle(ray.Direction, toPoint), 0.f, 0.05f);
    EXPECT_NEAR(Vec3::Distance(ray.Origin, c.cameraPosition), 0.f, cam->NearClipPlane * 2.f);
  }
  go->GetTransform().SetPosition({0, 0, 0});
  go->GetTransform().SetEulerAngles({0, 0, 0});
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -3}, {100, 100}).z, 0.f);  // behind
  // Without a size the camera's own pixel size (the portrait reference by default) is used.
  ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {540, 960, 10}, 0.05f, "default size");
}

TEST_F(CameraTest, MainIsTheActiveCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  GameObject* other = GameObject::Create("Other");
  other->AddComponent<Camera>();
  GameObject* main = GameObject::Create("Main");
  main->SetTag("MainCamera");
  auto* cam = main->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), cam);
  main->SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

class BrainTest : public CameraTest {
 protected:
  BrainTest() {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    camera = go->AddComponent<Camera>();
    brain = go->AddComponent<CameraBrain>();
    brain->DefaultBlend = 0.f;
    player = GameObject::Create("Player");
    boss = GameObject::Create("Boss");
    boss->GetTransform().SetPosition({4, 0, 10});
    follow = MakeVcam("Follow Cam", 10);
    follow->SetFollow(&player->GetTransform());
    follow->SetLookAt(&player->GetTransform());
    follow->FollowOffset = {0, 10, -7};
  }
  VirtualCamera* MakeVcam(const char* name, int priority) {
    auto* v = GameObject::Create(name)->AddComponent<VirtualCamera>();
    v->Priority = priority;
    return v;
  }
  Vec3 CameraPos() const { return camera->GetTransform().Position(); }

  Camera* camera = nullptr;
  CameraBrain* brain = nullptr;
  GameObject* player = nullptr;
  GameObject* boss = nullptr;
  VirtualCamera* follow = nullptr;
};

TEST_F(BrainTest, TheLiveCameraIsTheActiveOneWithTheHighestPriority) {
  engine.Frame();
  EXPECT_EQ(brain->ActiveVirtualCamera(), follow);
  ExpectNear(CameraPos(), {0, 10, -7}, 1e-4f, "follow offset");
  EXPECT_NEAR(Vec3::Angle(camera->GetTransform().Forward(), Vec3{0, -10, 7}), 0.f, 0.01f);

  // The boss introduction: a higher-priority camera switched on, following and looking at the boss.
  VirtualCamera* bossCam = MakeVcam("Boss Cam", 20);
  bossCam->GetGameObject().SetActive(false);
  bossCam->FollowOffset = {0, 5, -2};
  engine.Frame();
  EXPECT_EQ(brain->ActiveVirtualCamera(), follow);
  bossCam->SetFollow(&boss->GetTransform());
  bossCam->SetLookAt(&boss->GetTransform());
  bossCam->GetGameObject().SetActive(true);
  engine.Frame();
  EXPECT_EQ(brain->ActiveVirtualCamera(), bossCam);
  ExpectNear(CameraPos(), {4, 5, 8}, 1e-4f, "boss offset");
  bossCam->GetGameObject().SetActive(false);
  engine.Frame();
  EXPECT_EQ(brain->ActiveVirtualCamera(), follow);

  // Equal priorities: the one that became a candidate last wins; a lower one never does.
  VirtualCamera* low = MakeVcam("Low", 1);
  VirtualCamera* same = MakeVcam("Same", 10);
  engine.Frame();
  EXPECT_EQ(brain->ActiveVirtualCamera(), same);
  follow->SetEnabled(false);
  follow->SetEnabled(true);
  engine.Frame();
  EXPECT_EQ(brain->ActiveVirtualCamera(), follow);
  follow->SetEnabled(false);
  same->SetEnabled(false);
  engine.Frame();
  EXPECT_EQ(brain->ActiveVirtualCamera(), low);
}

TEST_F(BrainTest, ASwitchBlendsFromWhereTheCameraWasAndAGoneTargetLeavesTheCameraStill) {
  brain->DefaultBlend = 1.f;
  engine.Frame();
  ExpectNear(CameraPos(), {0, 10, -7}, 1e-4f, "first camera: a cut");
  VirtualCamera* other = MakeVcam("Other", 50);
  other->GetTransform().SetPosition({10, 10, -7});
  engine.Frame();  // the switch: blend starts at the old pose
  EXPECT_TRUE(brain->IsBlending());
  ExpectNear(CameraPos(), {0, 10, -7}, 1e-4f, "blend start");
  for (int i = 0; i < 5; ++i) engine.Frame();
  ExpectNear(CameraPos(), {5, 10, -7}, 1e-3f, "half way (ease in and out is symmetric)");
  for (int i = 0; i < 5; ++i) engine.Frame();
  EXPECT_FALSE(brain->IsBlending());
  ExpectNear(CameraPos(), {10, 10, -7}, 1e-4f, "blend end");

  other->GetGameObject().SetActive(false);
  brain->DefaultBlend = 0.f;
  engine.Frame();
  player->GetTransform().SetPosition({3, 0, 3});
  engine.Frame();
  ExpectNear(CameraPos(), {3, 10, -4}, 1e-4f, "following");
  DestroyImmediate(player);
  engine.Frame();
  ExpectNear(CameraPos(), {3, 10, -4}, 1e-4f, "target gone");
}
