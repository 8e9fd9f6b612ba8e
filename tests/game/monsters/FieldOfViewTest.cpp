#include "game/monsters/FieldOfView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "MonsterTestSupport.h"
#include "engine/render/model/Material.h"
#include "engine/render/model/Mesh.h"
#include "engine/render/model/MeshFilter.h"
#include "engine/render/model/MeshRenderer.h"
#include "game/core/StringEx.h"
#include "game/data/SettingsCtl.h"
#include "game/monsters/GameMonsterCtl.h"
#include "tests/support/LogCapture.h"

namespace tolvek {
namespace {

using nlohmann::json;
constexpr float kPi = 3.14159265358979f;

engine::Vec3 AtHeading(float degrees, float distance) {
  return {std::sin(degrees * kPi / 180.f) * distance, 0.f, std::cos(degrees * kPi / 180.f) * distance};
}

// A bare cone at the origin facing +z (radius 5, 90°), looking for a small target on the player's layer.
class FieldOfViewTest : public monstertest::MonsterWorld {
 protected:
  void SetUp() override {
    MonsterWorld::SetUp();
    if (HasFatalFailure()) return;
  }
  void MakeCone(float angle = 90.f, float resolution = 0.5f) {
    auto* go = engine::GameObject::Create("Cone");
    go->AddComponent<engine::MeshFilter>();
    cone = go->AddComponent<FieldOfView>();
    cone->viewRaidus = 5.f;
    cone->viewAngle = angle;
    cone->meshResolution = resolution;
    cone->targetMask = GameLayers::Mask(GameLayers::Player);
    cone->obstacleMask = GameLayers::Mask(GameLayers::Obstacle);
    cone->viewMeshFilter = go->GetComponent<engine::MeshFilter>();
    // Colliders through content: the physics and render headers cannot meet in one file.
    Spawn({{"name", "Target"},
           {"layer", "Player"},
           {"components", json::array({{{"type", "SphereCollider"}, {"fields", {{"radius", 0.05}}}}})}});
    target = engine::GameObject::Find("Target");
    Frames(1);
  }
  void Wall(engine::Vec3 center, engine::Vec3 size) {
    Spawn({{"name", "Wall"},
           {"layer", "Obstacle"},
           {"position", monstertest::Vec(center.x, center.y, center.z)},
           {"components", json::array({{{"type", "BoxCollider"},
                                        {"fields", {{"size", monstertest::Vec(size.x, size.y, size.z)}}}}})}});
  }
  void Spawn(json object) {
    json doc = {{"objects", json::array({object})}};
    ASSERT_EQ(engine::ObjectLoader::BuildScene(doc, "test.json", engine.Assets()).Message(), "");
  }
  bool Sees(engine::Vec3 at) {
    Place(*target, at);
    cone->FindVisibleTargets();
    return !cone->visibleTargets.empty();
  }
  // The drawn fan's reach along `heading`: the distance of the mesh point there (points are in the cone's space).
  float DrawnReach(float heading) {
    cone->DrawFieldOfView();
    float best = -1.f, bestErr = 1e9f;
    for (engine::Vec3 v : cone->viewMesh->Vertices()) {
      if (v.SqrLength() < 1e-8f) continue;
      float h = std::atan2(v.x, v.z) * 180.f / kPi;
      if (std::fabs(h - heading) < bestErr) bestErr = std::fabs(h - heading), best = v.Length();
    }
    return bestErr < 0.01f ? best : -1.f;
  }

  FieldOfView* cone = nullptr;
  engine::GameObject* target = nullptr;
};

TEST_F(FieldOfViewTest, ConeColoursFollowThePlayersPaletteOnTheNextFrameTheyAreDrawn) {
  testsupport::LogCapture quiet;  // no save database here: the palette applies without being stored
  SettingsCtl::Instance().Reset();
  MakeCone();
  auto* renderer = cone->GetGameObject().AddComponent<engine::MeshRenderer>();
  cone->viewMeshRenderer = renderer;
  auto drawn = [&] { return renderer->DrawMaterial()->GetColor("_Color", engine::Color::Black()); };
  auto withAlpha = [](engine::Color c, float a) {
    c.a = a;
    return c;
  };
  engine::Color hearing = StringEx::ToColor(GameMonsterCtl::C_HEARING_COLOR);
  EXPECT_EQ(withAlpha(GameConePalette::ToneColor(ConePalette::Default, ConeTone::HearingNormal), 1.f),
            withAlpha(hearing, 1.f))
      << "the default palette is the monsters' own colours";

  const ConeTone tones[] = {ConeTone::VisionIdle, ConeTone::VisionSeeing, ConeTone::HearingNormal,
                            ConeTone::HearingAlert};
  for (ConeTone tone : tones) {
    SettingsCtl::Instance().SetPalette(ConePalette::Default);
    cone->SetViewTone(tone, 0.35f);
    Frames(1);
    EXPECT_EQ(drawn(), withAlpha(GameConePalette::ToneColor(ConePalette::Default, tone), 0.35f));
    SettingsCtl::Instance().SetPalette(ConePalette::HighContrast);
    Frames(1);
    EXPECT_EQ(drawn(), withAlpha(GameConePalette::ToneColor(ConePalette::HighContrast, tone), 0.35f))
        << "a cone already on screen takes the new palette";
    EXPECT_NE(drawn(), withAlpha(GameConePalette::ToneColor(ConePalette::Default, tone), 0.35f));
  }
  cone->SetViewColor({0.f, 1.f, 0.f, 1.f});
  SettingsCtl::Instance().SetPalette(ConePalette::Default);
  Frames(1);
  EXPECT_EQ(drawn(), (engine::Color{0.f, 1.f, 0.f, 1.f})) << "a colour set as such is not the palette's to change";
  SettingsCtl::Instance().Reset();
}

TEST_F(FieldOfViewTest, TheHalfAngleIsStrictAndTheDrawnEdgeAgrees) {
  MakeCone();
  struct Case {
    float heading, distance;
    bool seen;
  } cases[] = {{0.f, 3.f, true},     {44.99f, 3.f, true}, {45.01f, 3.f, false}, {-45.01f, 3.f, false},
               {-44.5f, 4.9f, true}, {10.f, 5.2f, false}, {180.f, 1.f, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(Sees(AtHeading(c.heading, c.distance)), c.seen) << c.heading << "° at " << c.distance;
  }
  // The fan spans exactly ±45° at full radius with no wall: a regular fan of stepCount + 1 points.
  EXPECT_NEAR(DrawnReach(45.f), 5.f, 1e-3f);
  EXPECT_EQ(cone->LastRayCount(), 46);
  EXPECT_NEAR(DrawnReach(-45.f), 5.f, 1e-3f);
  EXPECT_EQ(cone->viewMesh->VertexCount(), 45 + 1 + 1);
  EXPECT_EQ(cone->viewMesh->TriangleCount(), 45);
}

TEST_F(FieldOfViewTest, AWallHidesWhatTheDrawnFanLeavesOutAndShowsWhatItCovers) {
  MakeCone();
  Wall({0, 0.5f, 2.f}, {1.f, 2.f, 0.2f});  // across straight ahead, 1.9 away
  physics.SyncTransforms();
  // The fan's rays run at −45°, −43°, … 45°: the one at 1° meets the wall.
  const float reach = DrawnReach(1.f);
  ASSERT_NEAR(reach, 1.9f / std::cos(kPi / 180.f), 1e-3f);
  EXPECT_TRUE(Sees(AtHeading(1.f, reach - 0.05f)));
  EXPECT_FALSE(Sees(AtHeading(1.f, reach + 0.3f)));
  // Beside the wall the fan reaches its radius again, and the corner was bisected into extra points.
  EXPECT_NEAR(DrawnReach(31.f), 5.f, 1e-3f);
  EXPECT_TRUE(Sees(AtHeading(31.f, 4.8f)));
  EXPECT_GT(cone->viewMesh->VertexCount(), 47);
}

TEST_F(FieldOfViewTest, AStillConeInAStillRoomKeepsItsFanAndCastsAgainWhenAWallMoves) {
  MakeCone();
  Wall({0, 0.5f, 2.f}, {1.f, 2.f, 0.2f});
  physics.SyncTransforms();
  cone->DrawFieldOfView();
  EXPECT_GT(cone->LastRayCount(), 46);  // the wall's corners were bisected
  Frames(1);                            // the first draws cast while the wall was new to the cones' view
  Frames(1);
  EXPECT_EQ(cone->LastRayCount(), 0) << "nothing moved: the fan is kept";
  ASSERT_NEAR(DrawnReach(1.f), 1.9f / std::cos(kPi / 180.f), 1e-3f);

  engine::GameObject* wall = engine::GameObject::Find("Wall");
  wall->GetTransform().SetPosition({0, 0.5f, 3.f});  // a moving wall, moved in its update
  Frames(2);
  EXPECT_GT(cone->LastRayCount(), 0);
  EXPECT_NEAR(DrawnReach(1.f), 2.9f / std::cos(kPi / 180.f), 1e-3f) << "the fan follows the wall";
  Frames(2);
  EXPECT_EQ(cone->LastRayCount(), 0);

  cone->GetTransform().SetEulerAngles({0, 10, 0});  // the monster turns
  Frames(1);
  EXPECT_EQ(cone->LastRayCount(), 46 + 2 * cone->edgeResolveInterations);
}

TEST_F(FieldOfViewTest, AFanTooCoarseForOneStepIsOneRayAndNoTriangle) {
  MakeCone(1.f, 0.4f);  // 1° × 0.4 rounds to no step
  cone->DrawFieldOfView();
  EXPECT_EQ(cone->LastRayCount(), 1);
  EXPECT_EQ(cone->viewMesh->VertexCount(), 2);
  EXPECT_EQ(cone->viewMesh->TriangleCount(), 0);
}

TEST_F(FieldOfViewTest, TheSearchRunsEveryFifthOfASecondAndStopsWhileInactive) {
  MakeCone();
  Place(*target, {0, 0, 3});
  Frames(10);  // 0.17 s after the start: no search yet
  EXPECT_TRUE(cone->visibleTargets.empty());
  Frames(3);
  EXPECT_EQ(cone->visibleTargets.size(), 1u);
  cone->GetGameObject().SetActive(false);
  Place(*target, {0, 0, -3});
  Frames(30);
  EXPECT_EQ(cone->visibleTargets.size(), 1u) << "an inactive cone keeps its last list";
}

}  // namespace
}  // namespace tolvek
