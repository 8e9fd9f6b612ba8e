/*
 * Loads a real map style scene from the content folder into a windowed engine, adds a camera and a
 * text label, and compares pixels of one drawn frame with colours computed from the scene's own
 * tints and light. Layer names must be in the engine's table before the load starts. World points
 * are turned into pixels through the same camera that draws them, so the checks follow the camera
 * if it is moved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "engine/assets/AssetStore.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "tests/engine/gl/GlTestWorld.h"

namespace gltest {
namespace {

// The colour a face looking straight up shows under the scene's main light.
Rgb LitFromAbove(Color c, const Light& l) {
  // The light's direction is negated to point towards the light, and a light from below counts as
  // zero. With base 0.5, light 1, ambient 0.2, intensity 1 and a light tilted 60° (ndl 0.5), a
  // channel is 0.5 × 0.7 = 0.35, shown as 89.
  float ndl = std::max(0.f, Vec3::Dot(Vec3::Up(), -l.Direction().Normalized()));
  auto ch = [&](float base, float light, float ambient) {
    return int(std::lround(std::clamp(base * (ambient + light * l.Intensity * ndl), 0.f, 1.f) * 255));
  };
  return {ch(c.r, l.LightColor.r, l.AmbientColor.r), ch(c.g, l.LightColor.g, l.AmbientColor.g),
          ch(c.b, l.LightColor.b, l.AmbientColor.b)};
}

// Returns a value, so it can't use the fatal assertions; a missing object or part records a
// failure and yields the clear colour. Only the first part's tint is read.
Color TintOf(const std::string& object) {
  GameObject* go = GameObject::Find(object);
  EXPECT_TRUE(go) << object;
  auto* mesh = go ? go->GetComponent<ProceduralMesh>() : nullptr;
  EXPECT_TRUE(mesh && !mesh->Parts.empty()) << object;
  return mesh && !mesh->Parts.empty() ? mesh->Parts[0].Tint : Color::Clear();
}

// The first map's style scene, as the game loads it, seen from above with the HUD's level text over it.
TEST(MapDraw, TheFirstMapShowsItsGroundAndWallsWhereTheCameraLooksWithChineseText) {
  RegisterRenderComponents();
  ui::RegisterUiComponents();
  GlWorld w;
  REQUIRE_WINDOW(w);
  auto styles = w.engine.Assets().WithLabel("map style");
  ASSERT_FALSE(styles.empty()) << "no map style scene under content/scenes/maps";
  const std::string key = styles.front()->key;
  // Layer names belong to the game; give every name the scene uses a slot of its own.
  std::set<std::string> layers;
  // A std::function because the lambda calls itself, finding "layer" strings at any depth of the
  // scene's JSON.
  std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& j) {
    if (j.is_object()) {
      if (j.contains("layer") && j["layer"].is_string()) layers.insert(j["layer"].get<std::string>());
      for (auto& [k, v] : j.items()) collect(v);
    } else if (j.is_array()) {
      for (auto& v : j) collect(v);
    }
  };
  ASSERT_TRUE(w.engine.Assets().Get(key));
  collect(w.engine.Assets().Get(key)->Json());
  // New names fill slots from 8 upwards; a name already in the table keeps its slot and uses none
  // up.
  int slot = 8;
  for (const auto& name : layers) {
    if (std::find(w.engine.LayerNames().begin(), w.engine.LayerNames().end(), name) == w.engine.LayerNames().end()) {
      w.engine.LayerNames()[size_t(slot++)] = name;
    }
  }
  auto op = w.engine.Scenes().LoadSceneAsync(key, LoadSceneMode::Additive);
  // The load advances with the engine's frames, so frames are drawn until it is done, ten at most.
  for (int i = 0; i < 10 && !op->IsDone(); ++i) w.Draw();
  ASSERT_TRUE(op->IsDone());
  ASSERT_FALSE(op->Failed()) << op->Error();
  Light* light = Light::Main();
  ASSERT_TRUE(light) << key << " has no light";

  Camera* cam = MakeCamera({0, 30, -14}, {0, 0, -1});
  auto* canvas = GameObject::Create("HUD")->AddComponent<ui::Canvas>();
  GameObject* label = GameObject::Create("Level", &canvas->GetTransform());
  auto& rt = ui::RectTransform::Of(*label);
  rt.SetAnchors({0.5f, 1}, {0.5f, 1});
  rt.SetAnchoredPosition({0, -80});
  rt.SetSizeDelta({600, 120});
  auto* text = label->AddComponent<ui::Text>();
  text->SetText("第1关");
  text->FontSize = 80;
  text->Alignment = ui::TextAnchor::MiddleCenter;

  auto img = w.Draw();
  const Vec2 size{float(w.Width()), float(w.Height())};
  auto screen = [&](Vec3 p) { return cam->WorldToScreenPoint(p, size); };

  std::set<int> colours;
  for (int y = 0; y < img.Height; y += 4)
    for (int x = 0; x < img.Width; x += 4) {
      Rgb c = At(img, x, y);
      // Keeps the top four bits of each channel, so slight shading differences count as one
      // colour: (200, 100, 50) becomes 0xC63.
      colours.insert((c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
    }
  EXPECT_GT(colours.size(), 5u) << "the picture is (nearly) blank";

  const Rgb ground = LitFromAbove(TintOf("Ground"), *light);
  EXPECT_LE(Diff(At(img, screen({-6, 0, -10})), ground), 8) << "ground";
  EXPECT_LE(Diff(At(img, screen({1, 0, -2})), ground), 8) << "ground";
  // The tops of the walls are flat faces looking up, like the ground.
  GameObject* wall = GameObject::Find("WallLook_4");
  ASSERT_TRUE(wall);
  // Relies on the wall's top lying 2 units above its object's position; a scene with another wall
  // height needs another offset.
  const Vec3 top = wall->GetTransform().Position() + Vec3{0, 2.f, 0};
  EXPECT_LE(Diff(At(img, screen(top)), LitFromAbove(TintOf("WallLook_4"), *light)), 8) << "wall top";

  int bright = 0;
  // 120 reference units below the top edge, 80 below at its centre: a quarter of that here.
  const int cx = w.Width() / 2, mid = w.Height() - 20;
  // The label's 600 by 120 units become 150 by 30 pixels here, hence 75 either side of the centre
  // and 15 above and below.
  for (int y = mid - 15; y < mid + 15; ++y)
    for (int x = cx - 75; x < cx + 75; ++x) {
      Rgb c = At(img, x, y);
      bright += c.r > 200 && c.g > 200 && c.b > 200;
    }
  EXPECT_GT(bright, 40) << "the level text is drawn";
  EXPECT_LT(w.Renderer().LastFrame().DrawCalls, 100);
}

}  // namespace
}  // namespace gltest
