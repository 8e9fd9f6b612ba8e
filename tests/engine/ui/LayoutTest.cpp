#include <gtest/gtest.h>

#include "UiTestScene.h"

using namespace uitest;

namespace {

void ExpectRect(const engine::ui::Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

}  // namespace

TEST(CanvasLayout, ScalesTheReferenceResolutionToTheScreen) {
  struct Case {
    Vec2 screen;
    float match;
    float scale;
    ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight;
  };
  const Case cases[] = {
      {{1080, 1920}, 0.f, 1.f},
      {{540, 960}, 0.f, 0.5f},
      {{1440, 2560}, 0.f, 4.f / 3.f},
      {{1080, 2400}, 0.f, 1.f},
      {{1080, 2400}, 1.f, 1.25f},
      {{2160, 1920}, 0.5f, std::sqrt(2.f)},
      {{720, 1920}, 0.5f, std::sqrt(2.f / 3.f)},
      // Expand ignores the blend: the smaller ratio, so the whole reference area shows on any shape.
      {{360, 640}, 1.f, 1.f / 3.f, ScreenMatchMode::Expand},
      {{1080, 2400}, 1.f, 1.f, ScreenMatchMode::Expand},
      {{1536, 2048}, 0.f, 2048.f / 1920.f, ScreenMatchMode::Expand},
      {{1280, 720}, 0.f, 720.f / 1920.f, ScreenMatchMode::Expand},
  };
  for (const Case& c : cases) {
    UiWorld w(c.screen);
    Canvas* canvas = w.MakeCanvas("Root");
    canvas->MatchWidthOrHeight = c.match;
    canvas->MatchMode = c.mode;
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match << " mode "
                                    << static_cast<int>(c.mode));
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f);
    Vec2 size = canvas->CanvasSize();
    EXPECT_NEAR(size.x * c.scale, c.screen.x, 1e-2f);
    EXPECT_NEAR(size.y * c.scale, c.screen.y, 1e-2f);
    // The root canvas covers the screen exactly, whatever its shape.
    ExpectRect(canvas->Rect().ScreenRect(), 0, 0, c.screen.x, c.screen.y);
  }
}

TEST(CanvasLayout, AnchorsPivotAndSizeDeltaPlaceRectanglesInScreenPixels) {
  UiWorld w({540, 960});  // half the reference: one canvas unit is half a pixel
  Canvas* canvas = w.MakeCanvas("Root");
  Transform& root = canvas->GetTransform();

  // A badge in the top-right corner, 10 and 20 units in from the edges.
  RectTransform& badge = UiWorld::MakeRect("Badge", root, {}, {100, 50});
  badge.SetAnchors({1, 1}, {1, 1});
  badge.SetPivot({1, 1});
  badge.SetAnchoredPosition({-10, -20});
  ExpectRect(badge.CanvasRect(), 970, 1850, 100, 50);
  ExpectRect(badge.ScreenRect(), 485, 925, 50, 25);

  // A panel stretched over the canvas with a 20-unit margin, and a child hung from its bottom-left corner.
  RectTransform& panel = UiWorld::MakeRect("Panel", root, {}, {-40, -40});
  panel.SetAnchors({0, 0}, {1, 1});
  ExpectRect(panel.CanvasRect(), 20, 20, 1040, 1880);
  RectTransform& corner = UiWorld::MakeRect("Corner", panel.GetTransform(), {}, {30, 30});
  corner.SetAnchors({0, 0}, {0, 0});
  corner.SetPivot({0, 0});
  corner.SetAnchoredPosition({5, 5});
  ExpectRect(corner.CanvasRect(), 25, 25, 30, 30);
  EXPECT_EQ(corner.Size(), (Vec2{30, 30}));

  // Anchors apart along x only: the width follows the parent, the anchored x is measured from the pivot's share
  // of the anchor span.
  RectTransform& bar = UiWorld::MakeRect("Bar", panel.GetTransform(), {}, {-100, 40});
  bar.SetAnchors({0, 0.5f}, {1, 0.5f});
  bar.SetAnchoredPosition({10, 0});
  ExpectRect(bar.CanvasRect(), 20 + 50 + 10, 960 - 20, 940, 40);

  // A taller phone: what hangs from the top follows the top edge, the stretched panel grows.
  Screen::SetSize({540, 1200});  // canvas 1080 × 2400
  ExpectRect(badge.CanvasRect(), 970, 2400 - 70, 100, 50);
  ExpectRect(panel.CanvasRect(), 20, 20, 1040, 2360);
  ExpectRect(corner.CanvasRect(), 25, 25, 30, 30);
  EXPECT_EQ(badge.AnchoredPosition(), (Vec2{-10, -20}));
}

TEST(CanvasLayout, MovesThroughTheTransformAreTakenOverByTheLayout) {
  UiWorld w({540, 960});
  Canvas* canvas = w.MakeCanvas("Root");
  RectTransform& knob = UiWorld::MakeRect("Knob", canvas->GetTransform(), {}, {80, 80});

  // World coordinates of UI objects are screen pixels: putting the pivot on a touch point.
  knob.GetTransform().SetPosition({300, 400, 0});
  ExpectRect(knob.ScreenRect(), 300 - 20, 400 - 20, 40, 40);
  EXPECT_NEAR(knob.AnchoredPosition().x, (300 - 270) * 2.f, 1e-3f);
  EXPECT_NEAR(knob.AnchoredPosition().y, (400 - 480) * 2.f, 1e-3f);

  // The anchored position so taken over keeps the knob in place relative to its anchor when the screen changes.
  Screen::SetSize({1080, 1920});
  ExpectRect(knob.ScreenRect(), 540 + 60 - 40, 960 - 160 - 40, 80, 80);

  // A setter called after an outside move wins over it.
  knob.GetTransform().SetLocalPosition({999, 999, 0});
  knob.SetAnchoredPosition({0, 0});
  ExpectRect(knob.ScreenRect(), 500, 920, 80, 80);

  // A local move of a child of a moved parent: both are kept.
  RectTransform& child = UiWorld::MakeRect("Child", knob.GetTransform(), {10, 0}, {20, 20});
  knob.GetTransform().SetLocalPosition({100, 0, 0});
  ExpectRect(child.ScreenRect(), 540 + 100 + 10 - 10, 960 - 10, 20, 20);
}

TEST(CanvasLayout, HitTestsFollowScaleRotationAndMirroring) {
  UiWorld w;
  Canvas* canvas = w.MakeCanvas("Root");
  RectTransform& box = UiWorld::MakeRect("Box", canvas->GetTransform(), {0, 0}, {200, 100});
  EXPECT_TRUE(box.ContainsScreenPoint({540 + 99, 960 + 49}));
  EXPECT_FALSE(box.ContainsScreenPoint({540 + 101, 960}));

  box.GetTransform().SetLocalEulerAngles({0, 0, 90});  // now 100 wide, 200 tall on screen
  EXPECT_TRUE(box.ContainsScreenPoint({540, 960 + 99}));
  EXPECT_FALSE(box.ContainsScreenPoint({540 + 99, 960}));
  ExpectRect(box.ScreenRect(), 490, 860, 100, 200);

  box.GetTransform().SetLocalEulerAngles({0, 0, 0});
  box.GetTransform().SetLocalScale({-1, 1, 1});  // a mirrored description box still takes hits
  EXPECT_TRUE(box.ContainsScreenPoint({540 - 99, 960}));
  auto corners = box.WorldCorners();
  EXPECT_NEAR(corners[0].x, 640, 1e-3f);  // its left corner is drawn on the right

  box.GetTransform().SetLocalScale({0, 0, 0});  // a mark popped down to nothing
  EXPECT_FALSE(box.ContainsScreenPoint({540, 960}));
}
