/*
 * Checks index validation, normals and bounds on a bare Mesh, then the shapes and rigged models
 * built into one. The bare tests set vertices before triangles, because an index is judged against
 * the vertices already present. The model tests follow the path from JSON through a list of parts
 * to Build, which feeds a SkinnedMeshRenderer or a MeshFilter. Bounds are the main yardstick
 * there, since a misplaced or unrotated part shifts them.
 */
#include "engine/render/model/Mesh.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/model/MeshFilter.h"
#include "engine/render/model/ProceduralMesh.h"
#include "engine/render/model/SkinnedMeshRenderer.h"

using namespace engine;

TEST(MeshTest, NormalsAreAreaWeightedAndBoundsFollowTheVertices) {
  Mesh m;
  // A roof: two slopes sharing the ridge (vertices 1 and 2); the wider slope weighs more on the ridge.
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {3, 0, 0}, {3, 0, 1}, {5, 5, 5}});
  ASSERT_TRUE(m.SetTriangles({0, 2, 1, 0, 3, 2, 1, 5, 4, 1, 2, 5}));
  // The first two triangles form the upright wall at x = 0 facing −x, the last two the slope from
  // the ridge down to x = 3. Vertex 6 belongs to none of them.
  m.RecalculateNormals();
  ASSERT_TRUE(m.HasNormals());
  auto& n = m.Normals();
  EXPECT_NEAR(n[0].x, -1.f, 1e-5f);  // only on the upright slope
  Vec3 slope = Vec3{1, 3, 0}.Normalized();
  EXPECT_NEAR(n[4].x, slope.x, 1e-5f);
  EXPECT_NEAR(n[4].y, slope.y, 1e-5f);
  // Vertex 1 is in one wall triangle (area 1/2) and both slope triangles (area √10/2 each).
  Vec3 ridge = (Vec3{-1, 0, 0} + slope * 2.f * std::sqrt(10.f)).Normalized();
  // The weighted sum is (−1, 0, 0) + (2, 6, 0) = (1, 6, 0), so x comes out positive. Counting the
  // three triangles equally would give a negative x.
  EXPECT_NEAR(n[1].x, ridge.x, 1e-4f);
  EXPECT_NEAR(n[1].y, ridge.y, 1e-4f);
  EXPECT_EQ(n[6], Vec3::Up());  // used by no triangle
  EXPECT_EQ(m.GetBounds().Min(), (Vec3{0, 0, 0}));
  // The unused vertex 6 sets this corner, so bounds come from the vertices and not from the
  // triangles.
  EXPECT_EQ(m.GetBounds().Max(), (Vec3{5, 5, 5}));

  uint64_t before = m.Version();
  m.Clear();
  EXPECT_GT(m.Version(), before);
  EXPECT_EQ(m.VertexCount(), 0);
  EXPECT_EQ(m.GetBounds(), Bounds{});
}

// The three bad lists are an index equal to the vertex count, a negative index and a length that
// is no multiple of three. A refused list must leave the triangle count at 0.
TEST(MeshTest, TrianglesThatWouldReadPastTheVerticesAreRefused) {
  Log::SetQuiet(true);
  Mesh m;
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  EXPECT_FALSE(m.SetTriangles({0, 1, 3}));
  EXPECT_FALSE(m.SetTriangles({0, 1, -1}));
  EXPECT_FALSE(m.SetTriangles({0, 1}));
  EXPECT_EQ(m.TriangleCount(), 0);
  EXPECT_TRUE(m.SetTriangles({0, 1, 2}));
  EXPECT_EQ(m.TriangleCount(), 1);
  Log::SetQuiet(false);
}

namespace {
class ProceduralMeshTest : public ::testing::Test {
 protected:
  Engine engine{EngineConfig{1, "content-none", "data", 0.1f}};
};
}  // namespace

TEST_F(ProceduralMeshTest, EveryShapeFillsItsSizeWithOutwardFacets) {
  using Shape = ProceduralMesh::Shape;
  const Shape shapes[] = {Shape::Box, Shape::Sphere, Shape::Cylinder, Shape::Cone, Shape::Capsule};
  for (Shape shape : shapes) {
    Mesh m;
    ProceduralMesh::Part part;
    part.PartShape = shape;
    part.Size = {0.6f, 2.f, 0.4f};
    part.Offset = {1, 2, 3};
    part.Rotation = {0, 90, 0};  // turns x onto −z: the bounds swap x and z extents
    part.Tint = Color{0.5f, 0.2f, 0.1f, 1.f};
    ProceduralMesh::AppendPart(m, part, 3, 8);
    std::string name = "shape " + std::to_string(static_cast<int>(shape));
    ASSERT_GT(m.TriangleCount(), 0) << name;
    // Size y = 2 around offset y = 2 spans 1 to 3. After the quarter turn the 0.6 width lies along
    // z and the 0.4 depth along x, where it is checked as an upper limit.
    Bounds b = m.GetBounds();
    EXPECT_NEAR(b.Center.y, 2.f, 1e-4f) << name;
    EXPECT_NEAR(b.Size().y, 2.f, 1e-4f) << name;
    EXPECT_NEAR(b.Center.x, 1.f, 1e-4f) << name;
    EXPECT_NEAR(b.Size().z, 0.6f, 1e-4f) << name;  // round shapes touch their diameter at the ring's start
    EXPECT_LE(b.Size().x, 0.4f + 1e-4f) << name;
    // Every facet faces away from the part's axis: its normal and the way out from the centre agree.
    for (int t = 0; t < m.TriangleCount(); ++t) {
      const auto& tri = m.Triangles();
      Vec3 a = m.Vertices()[static_cast<size_t>(tri[static_cast<size_t>(t * 3)])];
      Vec3 c = (a + m.Vertices()[static_cast<size_t>(tri[static_cast<size_t>(t * 3 + 1)])] +
                m.Vertices()[static_cast<size_t>(tri[static_cast<size_t>(t * 3 + 2)])]) /
               3.f;
      Vec3 n = m.Normals()[static_cast<size_t>(tri[static_cast<size_t>(t * 3)])];
      // The centroid minus the part's offset points outwards for these convex shapes, so a flipped
      // normal gives a negative dot product.
      EXPECT_GT(Vec3::Dot(n, c - part.Offset), 0.f) << name << " triangle " << t;
    }
    EXPECT_EQ(m.Colors().front(), part.Tint);
    EXPECT_EQ(m.BoneIndices().front(), 3);
  }
}

// Bone paths are looked up below the model, so the hierarchy has to stand before Build runs. The
// part without a bone goes to the model itself, and the two parts naming the arm share one bone.
TEST_F(ProceduralMeshTest, ASkinnedModelsPartsCarryTheirVerticesAndAStaticOneIsFlattened) {
  auto parts = nlohmann::json::parse(R"([
    {"shape": "box", "size": [1, 1, 1], "offset": [0, 0.5, 0]},
    {"shape": "box", "size": [0.2, 0.2, 0.2], "bone": "Body/ArmR"},
    {"shape": "sphere", "size": [0.2, 0.2, 0.2], "bone": "Body/ArmR"}])");
  GameObject* model = GameObject::Create("Model");
  GameObject* body = GameObject::Create("Body", &model->GetTransform());
  GameObject* arm = GameObject::Create("ArmR", &body->GetTransform());
  arm->GetTransform().SetLocalPosition({1, 1, 0});
  auto* skinned = model->AddComponent<SkinnedMeshRenderer>();
  auto* pm = model->AddComponent<ProceduralMesh>();
  ASSERT_EQ(ProceduralMesh::ReadParts(parts, pm->Parts), "");
  pm->Build();
  ASSERT_EQ(skinned->BoneCount(), 2);  // the model itself and the arm, each once
  EXPECT_EQ(skinned->Bone(1), &arm->GetTransform());

  Mesh baked;
  skinned->BakeMesh(baked);
  // The arm stands at x = 1 and its box reaches 0.1 further.
  EXPECT_NEAR(baked.GetBounds().Max().x, 1.1f, 1e-4f);
  arm->GetTransform().SetLocalPosition({3, 1, 0});
  model->GetTransform().SetPosition({0, 0, 10});
  skinned->BakeMesh(baked);
  EXPECT_NEAR(baked.GetBounds().Max().x, 3.1f, 1e-4f);
  // The bake is in world space: the body box is 1 deep around z = 10 and so begins at 9.5.
  // Vertices left from the first bake would hold the minimum at −0.5, so baking must replace the
  // mesh's content.
  EXPECT_NEAR(baked.GetBounds().Min().z, 9.5f, 1e-4f);

  // The same parts on a model without a skinned renderer end up in one mesh in the model's space.
  GameObject* prop = GameObject::Create("Prop");
  GameObject* pbody = GameObject::Create("Body", &prop->GetTransform());
  GameObject::Create("ArmR", &pbody->GetTransform())->GetTransform().SetLocalPosition({2, 0, 0});
  prop->GetTransform().SetPosition({50, 0, 0});
  auto* ppm = prop->AddComponent<ProceduralMesh>();
  ppm->Parts = pm->Parts;
  ppm->Build();
  auto* filter = prop->GetComponent<MeshFilter>();
  ASSERT_NE(filter, nullptr);
  // Arm at 2 plus half of 0.2 gives 2.1. The prop's own position of 50 must not be baked in.
  EXPECT_NEAR(filter->SharedMesh()->GetBounds().Max().x, 2.1f, 1e-4f);
}

TEST_F(ProceduralMeshTest, BadPartsNameThePartAndKey) {
  struct Case {
    const char* json;
    const char* expected;
  };
  const Case cases[] = {
      {R"([{"shape": "pyramid"}])", "[0].shape: expected \"box\""},
      {R"([{"shape": "box"}, {"size": [1, -1, 1]}])", "[1].size: sizes must be finite and not negative"},
      {R"([{"colour": "#ff0000"}])", "[0].colour: unknown key"},
      {R"([{"offset": [1, 2]}])", "[0].offset: expected an array of 3 numbers"},
      {R"({"shape": "box"})", "expected an array of parts"},
  };
  for (const Case& c : cases) {
    std::vector<ProceduralMesh::Part> parts;
    std::string err = ProceduralMesh::ReadParts(nlohmann::json::parse(c.json), parts);
    // Only a fragment of the message has to match. The number in brackets counts parts from zero,
    // and input that is no array has no part to name.
    EXPECT_NE(err.find(c.expected), std::string::npos) << c.json << " gave: " << err;
  }
}
