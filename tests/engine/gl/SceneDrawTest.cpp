#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/gl/SceneRenderer.h"
#include "engine/render/model/ImageEffect.h"
#include "engine/render/model/SkinnedMeshRenderer.h"
#include "tests/engine/gl/GlTestWorld.h"

namespace gltest {
namespace {

const Color kFloor{0.3f, 0.6f, 0.2f};
const Color kWall{0.55f, 0.35f, 0.2f};

// A floor and a wall seen from behind and above, lit straight from above with no ambient light, so a face that
// looks up shows its colour exactly and a face that looks sideways is black.
class SceneDraw : public ::testing::Test {
 protected:
  GlWorld w;
  Camera* cam = nullptr;
  MeshRenderer* floor = nullptr;
  MeshRenderer* wall = nullptr;
  void SetUp() override {
    REQUIRE_WINDOW(w);
    cam = MakeCamera({0, 12, -10}, {0, 0, 0});
    MakeTopLight();
    floor = MakeBox("Floor", {0, -0.1f, 0}, {30, 0.1f, 30}, kFloor);
    wall = MakeBox("Wall", {0, 0, 3}, {8, 2, 0.5f}, kWall);
    w.Draw();  // the first frame starts the components
  }
  Vec3 Screen(Vec3 world) const { return cam->WorldToScreenPoint(world, {float(w.Width()), float(w.Height())}); }
  MeshRenderer* Actor(Vec3 pos, Color color) {
    MeshRenderer* r = MakeBox("Actor", pos, {0.6f, 1.5f, 0.6f}, color);
    r->GetMaterial().Shader = "unlit";
    return r;
  }
};

TEST_F(SceneDraw, FloorAndWallsShowTheirLitColoursWhereTheCameraLooks) {
  auto img = w.Draw();
  EXPECT_LE(Diff(At(img, Screen({-2, 0, -2})), ToRgb(kFloor)), 6);
  EXPECT_LE(Diff(At(img, Screen({0, 2, 3})), ToRgb(kWall)), 6) << "the wall's top";
  EXPECT_LE(Diff(At(img, Screen({0, 1, 2.75f})), Rgb{0, 0, 0}), 6) << "its front is in its own shade";
  EXPECT_GT(w.Renderer().LastFrame().SceneDrawCalls, 0);
  // The whole scenery is one stream however many objects it has.
  for (int i = 0; i < 30; ++i) MakeBox("Crate", {-8.f + i * 0.5f, 0, -6}, {0.3f, 0.3f, 0.3f}, kWall);
  w.Draw();
  EXPECT_LE(w.Renderer().LastFrame().SceneDrawCalls, 3);
}

// Scenery's triangles are kept between frames; whatever changes about a renderer must still show at once.
TEST_F(SceneDraw, ChangesToAStaticRendererShowOnTheNextFrame) {
  const Vec3 wallTop{0, 2, 3}, spot{-2, 0, -2};
  w.Draw();
  wall->GetMaterial().SetColor("_Color", Color{0.5f, 0.5f, 0.5f});
  const Rgb tinted = ToRgb(Color{kWall.r * 0.5f, kWall.g * 0.5f, kWall.b * 0.5f});
  EXPECT_LE(Diff(At(w.Draw(), Screen(wallTop)), tinted), 6) << "material colour";
  wall->GetTransform().SetPosition({-2, 0, -2});
  auto img = w.Draw();
  EXPECT_LE(Diff(At(img, Screen(wallTop)), ToRgb(kFloor)), 6) << "moved away";
  EXPECT_LE(Diff(At(img, Screen(spot + Vec3{0, 2, 0})), tinted), 6) << "moved here";
  Mesh& mesh = wall->GetComponent<MeshFilter>()->GetMesh();
  std::vector<Color> red(size_t(mesh.VertexCount()), Color{1, 0, 0});
  mesh.SetColors(red);
  EXPECT_LE(Diff(At(w.Draw(), Screen(spot + Vec3{0, 2, 0})), Rgb{128, 0, 0}), 6) << "mesh edited in place";
  Destroy(&wall->GetGameObject());
  EXPECT_LE(Diff(At(w.Draw(), Screen(spot)), ToRgb(kFloor)), 6) << "destroyed";
}

// A model whose part hangs on a bone: moving the bone moves what is drawn, and a bone that is gone leaves its
// part with the model itself.
TEST_F(SceneDraw, SkinnedModelsAreDrawnWhereTheirBonesAre) {
  GameObject* model = GameObject::Create("Model");
  model->GetTransform().SetPosition({-2, 0, -3});
  GameObject* arm = GameObject::Create("Arm", &model->GetTransform());
  auto* skinned = model->AddComponent<SkinnedMeshRenderer>();
  skinned->GetMaterial().Shader = "unlit";
  skinned->CastShadows = false;
  auto* proc = model->AddComponent<ProceduralMesh>();
  ProceduralMesh::Part part;
  part.Size = {0.6f, 0.6f, 0.6f};
  part.Offset = {0, 0.3f, 0};
  part.Tint = Color{1, 0, 1};
  part.Bone = "Arm";
  proc->Parts = {part};
  proc->Build();
  const Rgb magenta{255, 0, 255};
  EXPECT_LE(Diff(At(w.Draw(), Screen({-2, 0.6f, -3})), magenta), 6);
  arm->GetTransform().SetLocalPosition({3, 0, 0});
  auto img = w.Draw();
  EXPECT_LE(Diff(At(img, Screen({1, 0.6f, -3})), magenta), 6) << "the part went with its bone";
  EXPECT_LE(Diff(At(img, Screen({-2, 0.6f, -3})), ToRgb(kFloor)), 6);
  DestroyImmediate(arm);
  EXPECT_LE(Diff(At(w.Draw(), Screen({-2, 0.6f, -3})), magenta), 6) << "without its bone it follows the model";
}

TEST_F(SceneDraw, AnActorHiddenByAWallShowsItsSeeThroughColourAndOneInSightItsOwn) {
  const Color red{0.9f, 0.1f, 0.1f}, blue{0.f, 0.f, 1.f, 1.f};
  MeshRenderer* hidden = Actor({0, 0, 3.6f}, red);  // just behind the wall
  MeshRenderer* seen = Actor({-2, 0, -4}, red);
  for (auto* r : {hidden, seen}) r->GetMaterial().SetColor("_SeeThroughColor", blue);
  auto img = w.Draw();
  Rgb behind = At(img, Screen({0, 0.8f, 3.6f}));
  EXPECT_LE(Diff(behind, Rgb{0, 0, 204}), 8)
      << "see-through colour over the wall's shaded front, got " << behind.r << " " << behind.g << " " << behind.b;
  EXPECT_LE(Diff(At(img, Screen({-2, 1.5f, -4})), ToRgb(red)), 6);
  EXPECT_LE(Diff(At(img, Screen({-2, 0.7f, -4.3f})), ToRgb(red)), 6) << "no tint where nothing hides the actor";
  // Without the property the wall simply covers the actor.
  Actor({2, 0, 3.6f}, red);
  img = w.Draw();
  EXPECT_LE(Diff(At(img, Screen({2, 0.8f, 3.6f})), Rgb{0, 0, 0}), 6);
}

TEST_F(SceneDraw, TranslucentActorsBlendOverTheFloorAtTheirAlpha) {
  const Color red{1.f, 0.f, 0.f};
  MeshRenderer* a = Actor({-2, 0, -3}, red);
  a->GetMaterial().SetFloat("_Alpha", 0.5f);
  a->CastShadows = false;
  auto img = w.Draw();
  // The top face over the floor behind it: half the actor, half what lies behind, and only the nearest face of
  // the actor counts (its far faces are not blended in a second time).
  const Rgb f = ToRgb(kFloor);
  EXPECT_LE(Diff(At(img, Screen({-2, 1.5f, -3})), Rgb{(255 + f.r) / 2, f.g / 2, f.b / 2}), 8);
  a->GetMaterial().SetFloat("_Alpha", 1.f);
  img = w.Draw();
  EXPECT_LE(Diff(At(img, Screen({-2, 1.5f, -3})), ToRgb(red)), 6);
}

TEST_F(SceneDraw, ShadowCastersDarkenTheFloorBesideThemUnlessCastShadowsIsOff) {
  MeshRenderer* a = Actor({-2, 0, -3}, Color{1, 1, 1});
  const Vec3 beside{-2.f + 0.38f, 0.f, -3.f};
  struct Case {
    bool cast;
    bool darker;
  };
  for (Case c : {Case{true, true}, Case{false, false}}) {
    a->CastShadows = c.cast;
    auto img = w.Draw();
    int d = Diff(At(img, Screen(beside)), ToRgb(kFloor));
    if (c.darker) {
      EXPECT_GT(d, 15) << "a blob shadow beside the caster";
    } else {
      EXPECT_LE(d, 6) << "no shadow when the caster does not cast";
    }
  }
  EXPECT_LE(Diff(At(w.Draw(), Screen({2.5f, 0, -3})), ToRgb(kFloor)), 6) << "far away the floor is untouched";
}

TEST_F(SceneDraw, AConeFanTintsTheGroundInsideItsRadiusAndFadesOutAtTheRim) {
  GameObject* go = GameObject::Create("Cone");
  const Vec3 origin{-4, 0.05f, -3};
  go->GetTransform().SetPosition(origin);
  auto mesh = std::make_shared<Mesh>();
  std::vector<Vec3> v{{0, 0, 0}};
  for (int i = 0; i <= 10; ++i) v.push_back(Vec3::FromHeading(-45.f + 9.f * i) * 3.f);
  std::vector<int> tris;
  for (int k = 0; k + 2 < int(v.size()); ++k) tris.insert(tris.end(), {0, k + 1, k + 2});
  mesh->SetVertices(v);
  mesh->SetTriangles(tris);
  go->AddComponent<MeshFilter>()->SetMesh(mesh);
  auto* r = go->AddComponent<MeshRenderer>();
  r->CastShadows = false;
  Material& m = r->GetMaterial();
  m.Shader = "cone";
  m.SetColor("_Color", Color::Red());  // opaque, as the game colours its cones
  m.SetFloat("_Radius", 3.f);
  m.SetVector("_Origin", Vec4(origin, 0));
  auto img = w.Draw();
  Rgb inside = At(img, Screen(origin + Vec3{0, 0, 1.5f}));
  Rgb floorColour = ToRgb(kFloor);
  EXPECT_GT(inside.r, floorColour.r + 40) << "red over the ground";
  EXPECT_GT(inside.g, 20) << "the ground shows through";
  EXPECT_LE(Diff(At(img, Screen(origin + Vec3{0, 0, 3.5f})), floorColour), 6) << "beyond the radius";
  EXPECT_LE(Diff(At(img, Screen(origin + Vec3{2.5f, 0, -0.5f})), floorColour), 6) << "outside the angle";
}

TEST_F(SceneDraw, ATranslucentActorHiddenByAWallStillShowsItsSeeThroughColour) {
  const Color red{1.f, 0.f, 0.f}, blue{0.f, 0.f, 1.f, 1.f};
  MeshRenderer* hidden = Actor({0, 0, 3.6f}, red);
  MeshRenderer* seen = Actor({-2, 0, -3}, red);
  for (auto* r : {hidden, seen}) {
    r->GetMaterial().SetColor("_SeeThroughColor", blue);
    r->GetMaterial().SetFloat("_Alpha", 0.5f);
    r->CastShadows = false;
  }
  auto img = w.Draw();
  EXPECT_LE(Diff(At(img, Screen({0, 0.8f, 3.6f})), Rgb{0, 0, 204}), 8) << "see-through colour over the wall";
  const Rgb f = ToRgb(kFloor);
  EXPECT_LE(Diff(At(img, Screen({-2, 1.5f, -3})), Rgb{(255 + f.r) / 2, f.g / 2, f.b / 2}), 8) << "in sight: blended";
}

// A renderer whose mesh changes every frame (a cone rebuilt by its field of view) is drawn as it is in that frame,
// also when its size changes; once it stops changing it moves into the lasting buffer and still shows.
TEST_F(SceneDraw, ARendererRebuiltEveryFrameShowsEachFrameAndSettlesWhenItStops) {
  GameObject* go = GameObject::Create("Fan");
  auto mesh = std::make_shared<Mesh>();
  go->AddComponent<MeshFilter>()->SetMesh(mesh);
  auto* r = go->AddComponent<MeshRenderer>();
  r->CastShadows = false;
  r->GetMaterial().Shader = "unlit";
  r->GetMaterial().SetColor("_Color", Color{1, 0, 1});
  // One quad on the ground at x = -2, and on odd frames a second one at x = 2.
  auto quads = [&](bool both) {
    std::vector<Vec3> v;
    std::vector<int> t;
    for (float x : {-2.f, 2.f}) {
      if (x > 0 && !both) break;
      const int b = int(v.size());
      v.insert(
          v.end(),
          {{x - 0.5f, 0.05f, -3.5f}, {x - 0.5f, 0.05f, -2.5f}, {x + 0.5f, 0.05f, -2.5f}, {x + 0.5f, 0.05f, -3.5f}});
      t.insert(t.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    mesh->Clear();
    mesh->SetVertices(v);
    mesh->SetTriangles(t);
  };
  const Rgb magenta{255, 0, 255}, floor = ToRgb(kFloor);
  for (int frame = 0; frame < 8; ++frame) {
    SCOPED_TRACE(frame);
    const bool both = frame % 2 == 1;
    quads(both);
    auto img = w.Draw();
    EXPECT_LE(Diff(At(img, Screen({-2, 0.05f, -3})), magenta), 6);
    EXPECT_LE(Diff(At(img, Screen({2, 0.05f, -3})), both ? magenta : floor), 6);
  }
  EXPECT_EQ(w.Renderer().Scene()->DynamicRenderers(), 1);
  for (int frame = 0; frame < 40; ++frame) w.Draw();
  EXPECT_EQ(w.Renderer().Scene()->DynamicRenderers(), 0);
  auto img = w.Draw();
  EXPECT_LE(Diff(At(img, Screen({-2, 0.05f, -3})), magenta), 6);
  EXPECT_LE(Diff(At(img, Screen({2, 0.05f, -3})), magenta), 6) << "the last shape stays";
  // A one-off change to a settled renderer shows at once too.
  quads(false);
  EXPECT_LE(Diff(At(w.Draw(), Screen({2, 0.05f, -3})), floor), 6);
}

// A slanted face squashed by its object's (or its bone's) scale is lit by its true normal, the inverse transpose:
// with the light straight above, the face of a box turned 45° about z and squashed to half its height faces up at
// atan(2), so it shows 0.894 of its colour (the plain scaled normal would give 0.447).
TEST_F(SceneDraw, ASquashedSlantedFaceIsLitByItsTrueNormal) {
  for (bool skinned : {false, true}) {
    SCOPED_TRACE(skinned ? "skinned" : "mesh renderer");
    GameObject* model = GameObject::Create("Model");
    model->GetTransform().SetPosition({-2, 1, -3});
    GameObject* squash = model;
    if (skinned) {
      squash = GameObject::Create("Squash", &model->GetTransform());
      model->AddComponent<SkinnedMeshRenderer>()->CastShadows = false;
    }
    squash->GetTransform().SetLocalScale({1, 0.5f, 1});
    auto* proc = model->AddComponent<ProceduralMesh>();
    ProceduralMesh::Part part;
    part.Size = {1, 1, 1};
    part.Rotation = {0, 0, 45};
    part.Bone = skinned ? "Squash" : "";
    proc->Parts = {part};
    proc->Build();
    if (!skinned) model->GetComponent<MeshRenderer>()->CastShadows = false;
    // The centre of the upper right face: (0.354, 0.354) before the squash.
    const Vec3 face = model->GetTransform().Position() + Vec3{0.3536f, 0.1768f, 0};
    const Rgb got = At(w.Draw(), Screen(face));
    const int expect = int(std::lround(255 * 2 / std::sqrt(5.f)));
    EXPECT_LE(Diff(got, Rgb{expect, expect, expect}), 8) << got.r << " " << got.g << " " << got.b;
    DestroyImmediate(model);
  }
}

// Every renderer's vertices name their own row of the matrix table; past the first texture row (256 matrices) and
// across rows freed by destroyed renderers and taken by new ones, each is still drawn where its object is.
TEST(SceneDrawMany, EveryRendererIsDrawnWhereItsObjectIsPastTheFirstRowsOfTheMatrixTable) {
  GlWorld w(540, 960);
  REQUIRE_WINDOW(w);
  Camera* cam = MakeCamera({0, 12, -10}, {0, 0, 0});
  MakeTopLight();
  MakeBox("Floor", {0, -0.1f, 0}, {30, 0.1f, 30}, kFloor);
  auto screen = [&](Vec3 p) { return cam->WorldToScreenPoint(p, {float(w.Width()), float(w.Height())}); };
  auto spot = [](int i) { return Vec3{-3.8f + 0.4f * float(i % 20), 0, -5.f + 0.4f * float(i / 20)}; };
  std::vector<MeshRenderer*> boxes;
  for (int i = 0; i < 300; ++i) {
    MeshRenderer* r = MakeBox("Box" + std::to_string(i), spot(i), {0.25f, 0.25f, 0.25f}, Color{1, 0, 0});
    r->GetMaterial().Shader = "unlit";
    r->CastShadows = false;
    boxes.push_back(r);
  }
  const Rgb red{255, 0, 0}, floor = ToRgb(kFloor);
  auto top = [](Vec3 p) { return p + Vec3{0, 0.25f, 0}; };
  auto img = w.Draw();
  for (int i : {0, 1, 255, 256, 257, 299}) EXPECT_LE(Diff(At(img, screen(top(spot(i)))), red), 6) << i;
  // The last box moves: only its matrix changes.
  boxes[299]->GetTransform().SetPosition({0, 0, 2});
  img = w.Draw();
  EXPECT_LE(Diff(At(img, screen(top({0, 0, 2}))), red), 6);
  EXPECT_LE(Diff(At(img, screen(top(spot(299)))), floor), 6);
  // The first hundred go; fifty new ones take their rows.
  for (int i = 0; i < 100; ++i) Destroy(&boxes[size_t(i)]->GetGameObject());
  w.Draw();
  for (int i = 0; i < 50; ++i) {
    MeshRenderer* r = MakeBox("New" + std::to_string(i), {-3.8f + 0.4f * float(i % 20), 0, 3.f + 0.4f * float(i / 20)},
                              {0.25f, 0.25f, 0.25f}, Color{0, 0, 1});
    r->GetMaterial().Shader = "unlit";
    r->CastShadows = false;
  }
  img = w.Draw();
  for (int i : {0, 99}) EXPECT_LE(Diff(At(img, screen(top(spot(i)))), floor), 6) << i;
  for (int i : {100, 256, 298}) EXPECT_LE(Diff(At(img, screen(top(spot(i)))), red), 6) << i;
  for (int i : {0, 25, 49}) {
    const Vec3 p{-3.8f + 0.4f * float(i % 20), 0, 3.f + 0.4f * float(i / 20)};
    EXPECT_LE(Diff(At(img, screen(top(p))), Rgb{0, 0, 255}), 6) << i;
  }
  EXPECT_LE(w.Renderer().LastFrame().SceneDrawCalls, 3);
}

// An effect that keeps the image as it was must give the same picture; the radial blur smears edges away from its
// centre and leaves the centre sharp.
TEST_F(SceneDraw, ImageEffectsPassTheFrameThroughTheirMaterial) {
  auto plain = w.Draw();
  auto* effect = cam->GetGameObject().AddComponent<ImageEffect>();
  effect->GetMaterial().Shader = "blit";
  auto copied = w.Draw();
  EXPECT_EQ(w.Renderer().LastFrame().EffectPasses, 1);
  int maxDiff = 0;
  for (int y = 0; y < plain.Height; y += 3)
    for (int x = 0; x < plain.Width; x += 3) maxDiff = std::max(maxDiff, Diff(At(plain, x, y), At(copied, x, y)));
  EXPECT_LE(maxDiff, 3);

  Material& m = effect->GetMaterial();
  m.Shader = "radial_blur";
  m.SetFloat("_Samples", 8);
  m.SetFloat("_EffectAmount", 0.05f);
  m.SetFloat("_CenterX", 0.5f);
  m.SetFloat("_CenterY", 0.5f);
  m.SetFloat("_Radius", 0.1f);
  m.SetFloat("_FallOff", 0.1f);
  auto blurred = w.Draw();
  // The wall's upper edge, well off the centre, is where the blur shows.
  int changed = 0;
  for (int y = 0; y < plain.Height; ++y)
    for (int x = 0; x < plain.Width; ++x) changed += Diff(At(plain, x, y), At(blurred, x, y)) > 30;
  EXPECT_GT(changed, 50);
  EXPECT_LE(Diff(At(plain, w.Width() / 2, w.Height() / 2), At(blurred, w.Width() / 2, w.Height() / 2)), 6)
      << "the centre stays sharp";
}

}  // namespace
}  // namespace gltest

namespace gltest {
namespace {

// Where a system offers no ES context the desktop one takes its place; the same shaders must build and draw.
TEST(DesktopContext, TheSameShadersDrawTheSamePictureOnACoreContext) {
  GlWorld w(270, 480, true, /*preferEs=*/false);
  REQUIRE_WINDOW(w);
  EXPECT_FALSE(w.loop->GetWindow().IsEs()) << w.loop->GetWindow().ContextDescription();
  Camera* cam = MakeCamera({0, 12, -10}, {0, 0, 0});
  MakeTopLight();
  MakeBox("Floor", {0, -0.1f, 0}, {30, 0.1f, 30}, kFloor);
  w.Draw();
  auto img = w.Draw();
  EXPECT_LE(Diff(At(img, cam->WorldToScreenPoint({-2, 0, -2}, {float(w.Width()), float(w.Height())})), ToRgb(kFloor)),
            6);
}

}  // namespace
}  // namespace gltest
