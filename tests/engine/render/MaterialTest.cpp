/*
 * Writes small asset files into a temporary folder and checks how materials are loaded, shared,
 * copied and drawn. Renderers start from one shared material; GetMaterial() gives a renderer its
 * own copy to change, and DrawMaterial() returns that copy if there is one and the shared material
 * otherwise. Broken files and wrong keys must give errors that name the place of the fault. The
 * last test covers image effects, which hold a material of their own and are collected from the
 * camera's object in order.
 */
#include "engine/render/model/Material.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/model/Camera.h"
#include "engine/render/model/ImageEffect.h"
#include "engine/render/model/MeshRenderer.h"
#include "engine/render/model/RenderComponents.h"
#include "engine/render/model/SkinnedMeshRenderer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class MaterialTest : public ::testing::Test {
 protected:
  // The process id keeps parallel runs apart, and clearing the folder removes what a crashed run
  // with the same id may have left.
  MaterialTest() : dir(fs::temp_directory_path() / ("tolvek_render_" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Maps the keys used in the tests to a kind and a file; the template below refers to its
    // material by key, not by path.
    Write("manifest.json", R"([
      {"key": "m_cone", "kind": "material", "path": "cone.json"},
      {"key": "m_broken", "kind": "material", "path": "broken.json"},
      {"key": "p_cones", "kind": "template", "path": "cones.json"}])");
    // The last two hex digits of the colour are its alpha: 80 is 128, so 128 / 255, about 0.5.
    Write("cone.json", R"({"shader": "cone", "renderQueue": 3000, "colors": {"_Color": "#ffffff80"},
                           "floats": {"_Radius": 1}, "vectors": {"_Origin": [0, 0, 0, 0]}})");
    // Two faults at once: a word where a number belongs, and a key that does not exist.
    Write("broken.json", R"({"shader": "cone", "floats": {"_Radius": "far"}, "colours": {}})");
    // Both children name the same material key, which is what makes them share one material
    // object.
    Write("cones.json", R"({"root": {"name": "Cones", "children": [
      {"name": "Vision", "components": [{"type": "MeshFilter"},
        {"type": "MeshRenderer", "fields": {"Material": "m_cone", "castShadows": false}}]},
      {"name": "Hearing", "components": [{"type": "MeshFilter"},
        {"type": "MeshRenderer", "fields": {"Material": "m_cone", "castShadows": false}}]}]}})");
    RegisterRenderComponents();
  }
  ~MaterialTest() override { fs::remove_all(dir); }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // when the next line runs.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }

  fs::path dir;
};

}  // namespace

TEST_F(MaterialTest, EachRendererChangesOnlyItsOwnCopyOfASharedMaterial) {
  Engine engine(EngineConfig{1, dir.string(), "data", 0.1f});
  // Has to come before Instantiate, which needs the material and template kinds to be known.
  RegisterRenderAssetKinds(engine.Assets());
  GameObject* cones = engine.Assets().Instantiate("p_cones");
  ASSERT_NE(cones, nullptr);
  auto* vision = GameObject::Find("Cones/Vision")->GetComponent<MeshRenderer>();
  auto* hearing = GameObject::Find("Cones/Hearing")->GetComponent<MeshRenderer>();
  ASSERT_EQ(vision->SharedMaterial(), hearing->SharedMaterial());
  EXPECT_FALSE(vision->CastShadows);
  // Kept to check later that changes made through the renderers did not reach the shared material.
  const Material* shared = vision->SharedMaterial().get();
  EXPECT_EQ(shared->Name, "m_cone");
  EXPECT_EQ(shared->RenderQueue, 3000);
  EXPECT_NEAR(shared->GetColor("_Color").a, 128.f / 255.f, 1e-6f);

  vision->GetMaterial().SetColor("_Color", Color::Red());
  vision->GetMaterial().SetVector("_Origin", {1, 2, 3, 0});
  hearing->GetMaterial().SetFloat("_Radius", 4.f);
  EXPECT_EQ(vision->DrawMaterial()->GetColor("_Color"), Color::Red());
  EXPECT_EQ(vision->DrawMaterial()->GetVector("_Origin"), (Vec4{1, 2, 3, 0}));
  // The copy keeps the values nobody changed, and the other renderer's radius of 4 does not show
  // here.
  EXPECT_FLOAT_EQ(vision->DrawMaterial()->GetFloat("_Radius"), 1.f);
  EXPECT_NEAR(hearing->DrawMaterial()->GetColor("_Color").a, 128.f / 255.f, 1e-6f);
  EXPECT_FLOAT_EQ(hearing->DrawMaterial()->GetFloat("_Radius"), 4.f);
  EXPECT_FLOAT_EQ(shared->GetFloat("_Radius"), 1.f);
  EXPECT_EQ(shared->GetVector("_Origin"), (Vec4{}));
  EXPECT_EQ(&vision->GetMaterial(), &vision->GetMaterial());  // one copy, kept

  // A renderer handed a new shared material drops its copy and starts from the new one.
  auto fresh = std::make_shared<Material>("lit");
  fresh->SetFloat("_Alpha", 1.f);
  vision->SetSharedMaterial(fresh);
  EXPECT_FALSE(vision->HasMaterialInstance());
  // "_Color" was set on the old copy and is not in the new material, so finding it would mean that
  // the copy survived.
  EXPECT_FALSE(vision->DrawMaterial()->HasProperty("_Color"));
  // Makes a second copy, this time of the new material, which must keep its own value of 1.
  vision->GetMaterial().SetFloat("_Alpha", 0.5f);
  EXPECT_FLOAT_EQ(fresh->GetFloat("_Alpha"), 1.f);

  // Without any material a renderer still gets a default one of its own.
  auto* bare = GameObject::Create("Bare")->AddComponent<SkinnedMeshRenderer>();
  // Asking what to draw creates nothing; the default material appears with the first
  // GetMaterial().
  EXPECT_EQ(bare->DrawMaterial(), nullptr);
  EXPECT_EQ(bare->GetMaterial().Shader, "lit");
}

TEST_F(MaterialTest, BrokenMaterialsAndUnknownKeysNameTheFileAndField) {
  // The errors are expected, so they are kept out of the test output. The setting is static and
  // outlives this engine, hence the reset at the end.
  Log::SetQuiet(true);
  Engine engine(EngineConfig{1, dir.string(), "data", 0.1f});
  RegisterRenderAssetKinds(engine.Assets());
  std::string error;
  EXPECT_EQ(LoadSharedMaterial("m_broken", error), nullptr);
  EXPECT_NE(error.find("did not load"), std::string::npos) << error;
  EXPECT_EQ(LoadSharedMaterial("m_none", error), nullptr);
  EXPECT_EQ(error, "no material \"m_none\"");
  // The key exists but is of another kind, and the message must say so rather than report it as
  // missing.
  EXPECT_EQ(LoadSharedMaterial("p_cones", error), nullptr);
  EXPECT_NE(error.find("is a template, not a material"), std::string::npos);

  std::vector<std::string> errors;
  EXPECT_EQ(Material::FromJson(nlohmann::json::parse(R"({"shader": "cone", "floats": {"_Radius": "far"},
      "colors": {"_Color": "blue"}, "vectors": {"_Origin": [1, 2]}, "colours": {}})"),
                               "broken.json", errors),
            nullptr);
  // All four faults come back from one call, so a broken file can be mended in one go. They follow
  // the sorted key order of nlohmann::json (colors, colours, floats, vectors), not the order in
  // the text.
  ASSERT_EQ(errors.size(), 4u);
  // rfind with position 0 can match only at the start, so comparing with 0 tests for a prefix.
  EXPECT_EQ(errors[0].rfind("broken.json: colors._Color: ", 0), 0u) << errors[0];
  EXPECT_EQ(errors[1].rfind("broken.json: colours: unknown key", 0), 0u) << errors[1];
  EXPECT_EQ(errors[2], "broken.json: floats._Radius: expected a number");
  EXPECT_EQ(errors[3], "broken.json: vectors._Origin: expected [x, y, z] or [x, y, z, w] numbers");
  Log::SetQuiet(false);
}

namespace {
struct Tint : ImageEffect {
  const Material* OnRenderImage(const Camera& camera, Vec2 screen) override {
    // Stores a fraction of the screen width rather than pixels, so the value does not depend on
    // the resolution.
    GetMaterial().SetFloat("_CenterX", camera.WorldToScreenPoint({0, 0, 5}, screen).x / screen.x);
    return &GetMaterial();
  }
};
}  // namespace

TEST_F(MaterialTest, ImageEffectsRunInOrderAndOnlyWhileEnabled) {
  Engine engine(EngineConfig{1, dir.string(), "data", 0.1f});
  GameObject* go = GameObject::Create("Main Camera");
  auto* cam = go->AddComponent<Camera>();
  auto* late = go->AddComponent<ImageEffect>();
  // The effects are added as late, tint, early, so a list in the order of adding would fail the
  // check below.
  late->Order = 5;
  auto* tint = go->AddComponent<Tint>();
  auto* early = go->AddComponent<ImageEffect>();
  early->Order = -1;
  EXPECT_EQ(ImageEffect::Collect(*go), (std::vector<ImageEffect*>{early, tint, late}));
  tint->SetEnabled(false);
  EXPECT_EQ(ImageEffect::Collect(*go), (std::vector<ImageEffect*>{early, late}));
  go->SetActive(false);
  EXPECT_TRUE(ImageEffect::Collect(*go).empty());
  go->SetActive(true);
  tint->SetEnabled(true);
  const Material* m = tint->OnRenderImage(*cam, {800, 600});
  ASSERT_NE(m, nullptr);
  // The point lies straight ahead of the camera, so it lands at pixel 400 of 800.
  EXPECT_FLOAT_EQ(m->GetFloat("_CenterX"), 0.5f);
  // An effect that does not override OnRenderImage still returns a material, with the "blit"
  // shader.
  EXPECT_EQ(late->OnRenderImage(*cam, {800, 600})->Shader, "blit");
}
