/*
 * Draws small UI scenes through GlWorld and judges them by the pixels that come back. The fixture
 * sets a black background and creates a canvas; its helpers add children to it, sized and placed
 * in reference units from the centre, while the checks work in window pixels, four units to a
 * pixel. Many checks count or bound the pixels that pass a colour predicate. A change to the scene
 * shows only in a later w.Draw(), and the renderer's counters are read after the draw they
 * describe.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/assets/AssetStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/gl/GlTestWorld.h"

namespace gltest {
namespace {

using ui::Canvas;
using ui::Image;
using ui::RectTransform;
using ui::Text;

// A 270×480 window: the 1080×1920 reference canvas is drawn at a quarter of its size.
class UiDraw : public ::testing::Test {
 protected:
  GlWorld w;
  Canvas* canvas = nullptr;
  void SetUp() override {
    REQUIRE_WINDOW(w);
    // On black, a bright pixel proves that something was drawn there, and faded or translucent
    // colours can be computed without a background term.
    w.Renderer().Background = Color::Black();
    canvas = GameObject::Create("Root")->AddComponent<Canvas>();
  }
  RectTransform& Rect(const std::string& name, Vec2 pos, Vec2 size) {
    GameObject* go = GameObject::Create(name, &canvas->GetTransform());
    RectTransform& rt = RectTransform::Of(*go);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return rt;
  }
  Image* MakeImage(Vec2 pos, Vec2 size, Color c) {
    auto* img = Rect("Image", pos, size).GetGameObject().AddComponent<Image>();
    img->SetColor(c);
    return img;
  }
  Text* MakeText(Vec2 pos, Vec2 size, const std::string& s, int fontSize = 80) {
    auto* t = Rect("Text", pos, size).GetGameObject().AddComponent<Text>();
    t->SetText(s);
    t->FontSize = fontSize;
    t->Alignment = ui::TextAnchor::MiddleCenter;
    return t;
  }
  // Counts pixels in a window rectangle (x, y from the bottom-left) that pass `pred`.
  template <class P>
  static int Count(const gl::RgbaImage& img, int x0, int y0, int x1, int y1, P pred) {
    int n = 0;
    // The upper bounds are exclusive and the rectangle is clamped to the image, so callers may
    // pass one that sticks out. Each bool from `pred` adds 0 or 1.
    for (int y = std::max(y0, 0); y < std::min(y1, img.Height); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, img.Width); ++x) n += pred(At(img, x, y));
    return n;
  }
  // Just over half of the largest sum, 765. White passes, but pure red (255) does not, so tests
  // with red ink need a predicate of their own.
  static bool Bright(Rgb c) { return c.r + c.g + c.b > 384; }
};

TEST_F(UiDraw, ChineseTextIsDrawnInsideItsRectangleOnly) {
  MakeText({0, 0}, {800, 200}, "潜行刺客");
  auto img = w.Draw();
  // The rectangle is 800×200 reference units at the centre: 200×50 pixels here.
  const int cx = w.Width() / 2, cy = w.Height() / 2;
  int inside = Count(img, cx - 100, cy - 25, cx + 100, cy + 25, Bright);
  int all = Count(img, 0, 0, w.Width(), w.Height(), Bright);
  EXPECT_GT(inside, 150) << "four glyphs of 20 px leave plenty of inked pixels";
  // Equal counts mean that no bright pixel lies outside the rectangle.
  EXPECT_EQ(all, inside);
  EXPECT_GE(w.Renderer().Glyphs().RenderedCount(), 4u);
  // Drawing it again renders nothing new.
  size_t rendered = w.Renderer().Glyphs().RenderedCount();
  w.Draw();
  EXPECT_EQ(w.Renderer().Glyphs().RenderedCount(), rendered);
}

TEST_F(UiDraw, RichTextRunsKeepTheirColoursAndSizes) {
  MakeText({-250, 0}, {400, 400}, "<size=60>口</size>", 60);
  MakeText({250, 0}, {400, 400}, "<size=120><color=#ff0000>口</color></size>", 60);
  auto img = w.Draw();
  // Height in rows from the lowest to the highest matching pixel, both included. With no match
  // `hi` stays at -1 below `lo`, and the result is 0.
  auto inkHeight = [&](int x0, int x1, auto pred) {
    int lo = img.Height, hi = -1;
    for (int y = 0; y < img.Height; ++y)
      for (int x = x0; x < x1; ++x)
        if (pred(At(img, x, y))) {
          lo = std::min(lo, y);
          hi = std::max(hi, y);
        }
    return hi >= lo ? hi - lo + 1 : 0;
  };
  const int mid = w.Width() / 2;
  int small = inkHeight(0, mid, Bright);
  int big = inkHeight(mid, w.Width(), [](Rgb c) { return c.r > 150 && c.g < 60 && c.b < 60; });
  // Has to stop the test here, because `small` is the divisor below.
  ASSERT_GT(small, 5);
  // Sizes 60 and 120 come out as 15 and 30 pixels. The margin is wide because one row gained or
  // lost at a glyph's edge already shifts the ratio noticeably.
  EXPECT_NEAR(double(big) / small, 2.0, 0.35) << small << " px against " << big << " px";
  EXPECT_EQ(Count(img, mid, 0, w.Width(), w.Height(), Bright), 0) << "the red run is red, not white";
}

// A text keeps its layout between frames; every change to what the layout is made of must show on the next frame.
TEST_F(UiDraw, AKeptTextLayoutFollowsEveryChangeOfTheText) {
  Text* t = MakeText({0, 0}, {1000, 400}, "口", 80);
  auto inkWidth = [&](const gl::RgbaImage& img, auto pred) {
    int lo = img.Width, hi = -1;
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x)
        if (pred(At(img, x, y))) {
          lo = std::min(lo, x);
          hi = std::max(hi, x);
        }
    return hi >= lo ? hi - lo + 1 : 0;
  };
  auto red = [](Rgb c) { return c.r > 150 && c.g < 60 && c.b < 60; };
  const int one = inkWidth(w.Draw(), Bright);
  ASSERT_GT(one, 5);
  EXPECT_EQ(inkWidth(w.Draw(), Bright), one) << "unchanged";
  t->SetText("口口口");
  // Three 20 px glyphs side by side span nearly 60 px, against less than 20 px or so for one.
  EXPECT_GT(inkWidth(w.Draw(), Bright), 2 * one) << "new text";
  t->FontSize = 160;
  const int big = inkWidth(w.Draw(), Bright);
  EXPECT_GT(big, 4 * one) << "new size";
  t->SetColor(Color{1, 0, 0, 1});
  auto img = w.Draw();
  EXPECT_EQ(Count(img, 0, 0, w.Width(), w.Height(), Bright), 0) << "new colour";
  // A new colour must leave the geometry alone, so the red ink is exactly as wide as the white
  // was.
  EXPECT_EQ(inkWidth(img, red), big);
  t->Alignment = ui::TextAnchor::MiddleLeft;
  img = w.Draw();
  int leftmost = img.Width;
  for (int y = 0; y < img.Height; ++y)
    for (int x = 0; x < img.Width; ++x)
      if (red(At(img, x, y))) leftmost = std::min(leftmost, x);
  // Centred ink starts at the middle minus half its width, about 135 - 60 = 75. Aligned left it
  // starts near the box edge, 135 - 125 = 10, well past the 10 px margin.
  EXPECT_LT(leftmost, w.Width() / 2 - big / 2 - 10) << "new alignment";
  // 200 units are 50 px, room for one 40 px glyph per line instead of three.
  RectTransform::Of(t->GetGameObject()).SetSizeDelta({200, 400});
  EXPECT_LT(inkWidth(w.Draw(), red), big) << "a narrower box wraps it";
}

TEST_F(UiDraw, FillsShowTheirShareOfTheImage) {
  struct Case {
    ui::FillMethod method;
    float amount;
  };
  for (Case c : {Case{ui::FillMethod::Radial360, 0.25f}, Case{ui::FillMethod::Radial360, 0.6f},
                 Case{ui::FillMethod::Horizontal, 0.5f}, Case{ui::FillMethod::Horizontal, 0.f}}) {
    Image* img = MakeImage({0, 0}, {800, 800}, Color::White());
    img->Type = ui::ImageType::Filled;
    img->Method = c.method;
    img->Origin = c.method == ui::FillMethod::Horizontal ? ui::FillOrigin::Left : ui::FillOrigin::Bottom;
    img->FillAmount = c.amount;
    auto pic = w.Draw();
    const int cx = w.Width() / 2, cy = w.Height() / 2;
    // The image covers 200 × 200 = 40000 pixels, so the tolerance of 0.03 allows 1200 pixels of
    // ragged edge. An amount of 0.25 should light about 10000.
    int lit = Count(pic, cx - 100, cy - 100, cx + 100, cy + 100, Bright);
    EXPECT_NEAR(lit / 40000.0, c.amount, 0.03) << "method " << int(c.method) << " amount " << c.amount;
    // At 0.5 the bar ends at the centre, which puts one probe 50 px inside it and the other 50 px
    // beyond. An amount of 0 has no lit side to probe.
    if (c.method == ui::FillMethod::Horizontal && c.amount > 0) {
      EXPECT_TRUE(Bright(At(pic, cx - 50, cy))) << "a bar grows from its origin";
      EXPECT_FALSE(Bright(At(pic, cx + 50, cy)));
    }
    // Otherwise this case's image would still be lit under the next one and spoil its count.
    Destroy(&img->GetGameObject());
  }
}

TEST_F(UiDraw, CanvasGroupAlphaFadesItsWholeSubtree) {
  Image* img = MakeImage({0, 0}, {400, 400}, Color::White());
  auto* group = img->GetGameObject().AddComponent<ui::CanvasGroup>();
  const int cx = w.Width() / 2, cy = w.Height() / 2;
  for (float alpha : {1.f, 0.5f, 0.f}) {
    group->Alpha = alpha;
    Rgb c = At(w.Draw(), cx, cy);
    EXPECT_NEAR(c.g, 255 * alpha, 3) << "alpha " << alpha;
  }
}

TEST_F(UiDraw, ReferencePixelsAreScaledToTheWindow) {
  MakeImage({0, 0}, {540, 960}, Color::White());  // half the reference width and height
  auto pic = w.Draw();
  const int cx = w.Width() / 2, cy = w.Height() / 2;
  // The image reaches 67.5 px sideways and 120 px upwards from the centre. These two probes sit
  // just inside and just outside that corner, so an error of a few pixels in the scale fails one
  // of them.
  EXPECT_TRUE(Bright(At(pic, cx + 66, cy + 118)));
  EXPECT_FALSE(Bright(At(pic, cx + 70, cy + 122))) << "a quarter of 540 × 960 is 135 × 240 pixels";
}

TEST_F(UiDraw, SpritesShowTheirPicturesAndGreyMaterialsDesaturate) {
  auto sprite = ui::FindUiSprite(w.engine.Assets(), "youxi_79");
  ASSERT_TRUE(sprite);
  const Asset* asset = w.engine.Assets().Find(sprite->Texture);
  ASSERT_TRUE(asset);
  auto bytes = w.engine.Assets().ReadContentFile(asset->path);
  ASSERT_TRUE(bytes);
  std::string error;
  // Decoding the file here gives an expected colour that does not depend on the renderer.
  auto png =
      gl::RgbaImage::FromPng({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()}, "youxi_79", &error);
  ASSERT_TRUE(png) << error;
  // Shown at 4× its size (512 reference units = 128 pixels), so the window pixel at the centre is the picture's.
  Image* img = MakeImage({0, 0}, {512, 512}, Color::White());
  img->SetSprite(sprite);
  const int cx = w.Width() / 2, cy = w.Height() / 2;
  const uint8_t* p = png->At(png->Width / 2, png->Height / 2);
  // The black ground adds nothing, so each channel is just scaled by alpha: 200 at alpha 128 gives
  // 200 × 128 / 255 = 100.
  Rgb expected{p[0] * p[3] / 255, p[1] * p[3] / 255, p[2] * p[3] / 255};  // over a black background
  EXPECT_LE(Diff(At(w.Draw(), cx, cy), expected), 12);

  img->SetSprite(nullptr);
  img->SetColor(Color{1, 0, 0});
  img->Material = "m_ui_gray";
  Rgb grey = At(w.Draw(), cx, cy);
  EXPECT_EQ(grey.r, grey.g);
  EXPECT_EQ(grey.g, grey.b);
  // The usual weight of red in luma is 0.299, and 0.299 × 255 is about 76.
  EXPECT_NEAR(grey.r, 76, 3) << "the luminance of pure red";
}

TEST_F(UiDraw, AScreenFullOfSpritesAndTextIsOneDrawCall) {
  const char* names[] = {"youxi_75",  "youxi_79", "youxi_80", "youxi_85",      "youxi_92",      "youxi_107",
                         "youxi_108", "ui_coin",  "ui_ring",  "joystick_base", "joystick_knob", "mark_eye"};
  int i = 0;
  for (const char* n : names) {
    for (int k = 0; k < 4; ++k, ++i) {
      // The 48 images form six rows of eight, 110 units apart and 100 wide, so they do not
      // overlap. Their rows end at y = -250, below the texts that start at 200.
      Image* img = MakeImage({-400.f + (i % 8) * 110.f, -800.f + (i / 8) * 110.f}, {100, 100}, Color::White());
      img->SetSprite(ui::FindUiSprite(w.engine.Assets(), n));
      // One copy of each sprite is grey, so a change of material between neighbours must not split
      // the batch either.
      if (k == 1) img->Material = "m_ui_gray";
    }
  }
  for (int t = 0; t < 8; ++t)
    MakeText({0, 200.f + t * 90.f}, {1000, 90}, "金币 <color=#ffcc00>12.5K</color> 关卡 3-2", 40);
  w.Draw();
  EXPECT_EQ(w.Renderer().LastFrame().UiDrawCalls, 1);
}

}  // namespace
}  // namespace gltest
