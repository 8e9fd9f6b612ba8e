#include <gtest/gtest.h>

#include <cmath>

#include "UiTestScene.h"

using namespace uitest;

namespace {

float Area(const std::vector<UiVertex>& tris) {
  float a = 0.f;
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    Vec2 p = tris[i].Position, q = tris[i + 1].Position, r = tris[i + 2].Position;
    a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}

// Whether a point lies inside one of the triangles.
bool Covers(const std::vector<UiVertex>& tris, Vec2 pt) {
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    Vec2 a = tris[i].Position, b = tris[i + 1].Position, c = tris[i + 2].Position;
    auto side = [&](Vec2 u, Vec2 v) { return (v.x - u.x) * (pt.y - u.y) - (v.y - u.y) * (pt.x - u.x); };
    float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    if (!(neg && pos)) return true;
  }
  return false;
}

}  // namespace

TEST(ImageFill, FillsCoverTheRightShareAndSideOfTheRectangle) {
  UiWorld w;
  Canvas* canvas = w.MakeCanvas("Root");
  // 200 × 100 at the screen centre: x 440..640, y 910..1010.
  Image* img = UiWorld::MakeImage("Dial", canvas->GetTransform(), {0, 0}, {200, 100});
  img->Type = ImageType::Filled;
  const float full = 200.f * 100.f;

  struct Case {
    FillMethod method;
    FillOrigin origin;
    bool clockwise;
    float amount;
    float share;           // of the rectangle's area
    Vec2 inside, outside;  // screen points
  };
  const Case cases[] = {
      {FillMethod::Horizontal, FillOrigin::Left, true, 0.25f, 0.25f, {450, 960}, {600, 960}},
      {FillMethod::Horizontal, FillOrigin::Right, true, 0.25f, 0.25f, {630, 960}, {450, 960}},
      {FillMethod::Vertical, FillOrigin::Bottom, true, 0.5f, 0.5f, {540, 920}, {540, 1000}},
      {FillMethod::Vertical, FillOrigin::Top, true, 0.5f, 0.5f, {540, 1000}, {540, 920}},
      // Radial, from the bottom edge: clockwise on screen turns toward the left first.
      {FillMethod::Radial360, FillOrigin::Bottom, true, 0.25f, 0.25f, {460, 930}, {620, 930}},
      {FillMethod::Radial360, FillOrigin::Bottom, false, 0.25f, 0.25f, {620, 930}, {460, 930}},
      {FillMethod::Radial360, FillOrigin::Top, true, 0.25f, 0.25f, {620, 990}, {460, 990}},
      {FillMethod::Radial360, FillOrigin::Bottom, true, 0.125f, 0.125f, {500, 915}, {580, 915}},
      {FillMethod::Radial360, FillOrigin::Bottom, true, 0.75f, 0.75f, {620, 990}, {620, 930}},
      {FillMethod::Radial360, FillOrigin::Bottom, true, 1.f, 1.f, {620, 930}, {700, 930}},
      {FillMethod::Radial360, FillOrigin::Right, true, 1.5f, 1.f, {620, 930}, {700, 930}},  // clamped to full
  };
  for (const Case& c : cases) {
    img->Method = c.method;
    img->Origin = c.origin;
    img->FillClockwise = c.clockwise;
    img->FillAmount = c.amount;
    auto mesh = img->BuildMesh();
    SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " origin "
                                    << static_cast<int>(c.origin) << " amount " << c.amount
                                    << (c.clockwise ? " cw" : " ccw"));
    EXPECT_NEAR(Area(mesh), full * c.share, 1.f);
    EXPECT_TRUE(Covers(mesh, c.inside));
    EXPECT_FALSE(Covers(mesh, c.outside));
  }

  // An empty cooldown draws nothing; a simple image ignores the fill.
  img->FillAmount = 0.f;
  EXPECT_TRUE(img->BuildMesh().empty());
  img->Type = ImageType::Simple;
  EXPECT_NEAR(Area(img->BuildMesh()), full, 1e-2f);
}

TEST(ImageFill, TextureCoordinatesFollowTheSpriteAndTheFill) {
  UiWorld w;
  Canvas* canvas = w.MakeCanvas("Root");
  Image* img = UiWorld::MakeImage("Bar", canvas->GetTransform(), {0, 0}, {200, 100});
  auto sprite = std::make_shared<Sprite>();
  sprite->Uv = {0.5f, 0.25f, 0.5f, 0.5f};  // the right half, middle band, of its atlas
  sprite->NativeSize = {64, 32};
  img->SetSprite(sprite);
  img->Type = ImageType::Filled;
  img->Method = FillMethod::Horizontal;
  img->FillAmount = 0.5f;
  float maxU = 0.f, minV = 1.f, maxV = 0.f;
  for (const UiVertex& v : img->BuildMesh()) {
    maxU = std::max(maxU, v.Uv.x);
    minV = std::min(minV, v.Uv.y);
    maxV = std::max(maxV, v.Uv.y);
    // The bottom of the rectangle shows the bottom of the picture (v grows downwards in the texture).
    if (v.Position.y < 960) {
      EXPECT_FLOAT_EQ(v.Uv.y, 0.75f);
    }
  }
  EXPECT_FLOAT_EQ(maxU, 0.75f);  // half the bar shows half the sprite
  EXPECT_FLOAT_EQ(minV, 0.25f);
  EXPECT_FLOAT_EQ(maxV, 0.75f);

  img->SetNativeSize();
  EXPECT_EQ(img->Rect().Size(), (Vec2{64, 32}));
}
