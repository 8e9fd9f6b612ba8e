/*
 * Checks that an overlay is covered everywhere except in a square opening that follows the scale
 * of its mask. It builds a small canvas from JSON, sets the mask to several scales, runs a frame
 * after each and probes four screen points against the cover rectangles. The expected results rest
 * on the screen being half the reference size, which turns the 240-unit mask into 120 pixels.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.h"
#include "engine/assets/ObjectLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiComponents.h"
#include "game/level/LevelComponents.h"

namespace tolvek {
namespace {

using engine::Vec2;

// A point counts as covered when one of the overlay's cover rectangles holds it.
bool Covered(engine::GameObject* overlay, Vec2 screen) {
  for (engine::Transform* child : overlay->GetTransform().Children()) {
    engine::GameObject& go = child->GetGameObject();
    // A prefix test: rfind from position 0 matches only at the start of the name, so the mask,
    // also a child, is skipped.
    if (go.Name().rfind("Cover", 0) != 0) continue;
    if (go.GetComponent<engine::ui::RectTransform>()->ScreenRect().Contains(screen)) return true;
  }
  return false;
}

}  // namespace

TEST(IrisCover, CoversTheOverlayOutsideTheOpeningAtEveryScale) {
  engine::Engine engine{engine::EngineConfig{1, "unused", "unused", 1.f / 60.f}};
  engine.AddSystem<engine::ui::EventSystem>(engine);
  engine::ui::Screen::SetSize({540.f, 960.f});  // half the reference: 240 canvas units are 120 pixels
  // Both registrations come before the scene is built, since the JSON names component types from
  // them.
  engine::ui::RegisterUiComponents();
  RegisterLevelComponents();
  auto doc = nlohmann::json::parse(R"({"objects": [{"name": "Root", "components": [{"type": "Canvas"}], "children": [
    {"name": "Overlay", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "GameIrisCover", "fields": {"_mask": {"ref": "Root/Overlay/Mask"}}}],
     "children": [{"name": "Mask", "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [240, 240]}}]}]}]}]})");
  ASSERT_EQ(engine::ObjectLoader::BuildScene(doc, "iris.json", engine.Assets()).Message(), "");
  engine::GameObject* overlay = engine::GameObject::Find("Root/Overlay");
  ASSERT_NE(overlay, nullptr);
  engine::Transform& mask = engine::GameObject::Find("Root/Overlay/Mask")->GetTransform();

  // The centre point is the middle of the 540 by 960 screen; the others lie 70 and 265 pixels to
  // its side, and near a corner.
  const Vec2 centre{270, 480}, nearCentre{340, 480}, corner{5, 955}, edge{535, 480};
  struct Case {
    float scale;
    bool centre, nearCentre, corner, edge;
  };
  // The opening reaches 60 pixels times the scale from the centre. At 1 that is short of the point
  // 70 away, at 2 it is 120 and takes it in, and at 25 it is 1500, beyond each probe.
  const Case cases[] = {
      {0.f, true, true, true, true},       // closed: all of it
      {1.f, false, true, true, true},      // a 120-pixel square opening around the centre
      {2.f, false, false, true, true},     // 240 pixels: 70 off the centre is inside now
      {25.f, false, false, false, false},  // past the screen: nothing covered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    mask.SetLocalScale({c.scale, c.scale, c.scale});
    // The covers are read only after a frame has run with the new mask scale.
    engine.Frame();
    EXPECT_EQ(Covered(overlay, centre), c.centre);
    EXPECT_EQ(Covered(overlay, nearCentre), c.nearCentre);
    EXPECT_EQ(Covered(overlay, corner), c.corner);
    EXPECT_EQ(Covered(overlay, edge), c.edge);
  }
}

}  // namespace tolvek
