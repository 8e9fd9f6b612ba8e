/*
 * Follows text from bytes to placed glyphs: pictures packed into atlas pages, PNG files written
 * and read back, UTF-8 decoded, glyphs rendered into the atlas once per size, and lines wrapped
 * and aligned in a box. The text tests open the default font and measure it, so most expected
 * widths come from the font and not from fixed numbers, but the font must be present.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>

#include "engine/render/gl/GlyphCache.h"
#include "engine/render/gl/RgbaImage.h"
#include "engine/render/gl/TextLayout.h"
#include "engine/render/gl/TextureAtlas.h"

namespace engine::gl {
namespace {

TEST(TextureAtlas, PicturesNeverOverlapAndKeepATransparentBorder) {
  TextureAtlas atlas(128);
  std::vector<std::pair<AtlasRegion, uint8_t>> placed;
  // Mixed sizes, enough to need a second page.
  const int sizes[][2] = {{30, 20}, {50, 50}, {10, 60}, {100, 10}, {64, 64}, {40, 40}, {126, 5}, {70, 30}};
  // Gives each picture its own value, from 10 up to 150 in steps of 20, so a pixel tells which
  // picture wrote it last.
  uint8_t value = 10;
  for (auto [w, h] : sizes) {
    RgbaImage img(w, h);
    // Fills the alpha bytes too, so a picture's pixels differ from the transparent border checked
    // below.
    std::fill(img.Pixels.begin(), img.Pixels.end(), value);
    AtlasRegion r = atlas.Add(img);
    ASSERT_TRUE(r.Valid()) << w << "x" << h;
    placed.push_back({r, value});
    value += 20;
  }
  // The pictures cover 13126 of the 16384 pixels of one page, so the second page comes from how
  // the shapes fit together. A different packing order could change this count.
  EXPECT_EQ(atlas.PageCount(), 2);
  // Checked only after the last Add, so damage done by a later picture is seen.
  for (auto& [r, v] : placed) {
    const RgbaImage& page = atlas.PageImage(r.Page);
    // The region is given in fractions of the page; rounding, not truncating, gets back whole
    // pixels from values just below an integer.
    int x0 = int(std::lround(r.Uv.x * 128)), y0 = int(std::lround(r.Uv.y * 128));
    int w = int(std::lround(r.Uv.width * 128)), h = int(std::lround(r.Uv.height * 128));
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) ASSERT_EQ(page.At(x, y)[0], v) << "overwritten by a later picture";
    if (x0 > 0) {
      EXPECT_EQ(page.At(x0 - 1, y0)[3], 0) << "no border on the left";
    }
    if (y0 > 0) {
      EXPECT_EQ(page.At(x0, y0 - 1)[3], 0) << "no border above";
    }
  }
  // With one pixel of border on each side 127 becomes 129, over the 128 of the page, while the 126
  // wide picture above just fits.
  EXPECT_FALSE(atlas.Add(RgbaImage(127, 4)).Valid()) << "wider than a page once padded";
}

TEST(RgbaImage, PngRoundTripsAndBadBytesNameTheirSource) {
  RgbaImage img(3, 2);
  // 3 x 2 x 4 gives 24 bytes, and 23 x 11 is 253, so the values stay within a byte and no two are
  // equal. A swapped channel or row would show.
  for (size_t i = 0; i < img.Pixels.size(); ++i) img.Pixels[i] = uint8_t(i * 11);
  // The process id keeps test runs at the same time from sharing a file.
  auto path = std::filesystem::temp_directory_path() / ("tolvek_png_" + std::to_string(::getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(img.WritePng(path.string(), &error)) << error;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_TRUE(f);
  std::vector<uint8_t> bytes(4096);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  std::filesystem::remove(path);
  auto back = RgbaImage::FromPng(bytes, "round trip", &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->Width, 3);
  EXPECT_EQ(back->Height, 2);
  EXPECT_EQ(back->Pixels, img.Pixels);

  // 20 bytes hold the 8 byte PNG signature, the length and type of the first chunk and the image
  // width, so the data breaks off before the height.
  bytes.resize(20);
  EXPECT_FALSE(RgbaImage::FromPng(bytes, "content/sprites/broken.png", &error));
  EXPECT_NE(error.find("content/sprites/broken.png"), std::string::npos) << error;
  EXPECT_FALSE(RgbaImage::FromPng({}, "empty.png", &error));
  EXPECT_FALSE(RgbaImage(2, 2).WritePng("/nonexistent-folder/x.png", &error));
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos) << error;
}

TEST(Utf8, DecodesChineseAndMarksBrokenBytes) {
  EXPECT_EQ(DecodeUtf8("a金币"), (std::u32string{U'a', U'金', U'币'}));
  // These are the first two of the three bytes of a character. Each broken byte gives its own
  // replacement mark, not one for the pair.
  EXPECT_EQ(DecodeUtf8("x\xe9\x87"), (std::u32string{U'x', 0xFFFD, 0xFFFD}));
  EXPECT_EQ(DecodeUtf8("\xff"), (std::u32string{0xFFFD}));
}

class TextLayoutTest : public ::testing::Test {
 protected:
  TextureAtlas atlas;
  // Holds on to the atlas, so it is declared after it and destroyed before it.
  GlyphCache glyphs{atlas};
  void SetUp() override {
    std::string error;
    // A fatal failure in SetUp keeps the test body from running, so the tests can use glyphs
    // without checking that the font is open.
    ASSERT_TRUE(glyphs.Open(GlyphCache::kDefaultFont, 0, &error)) << error;
  }
  TextLayoutResult Lay(const std::string& s, float boxW, ui::TextAnchor a = ui::TextAnchor::UpperLeft) {
    return LayoutText(glyphs, {ui::TextRun{s, Color::White(), 20}}, 1.f, boxW, 200, a, 1.f);
  }
  float Advance(const std::string& s) {
    // Sums the advances at size 20, the same size Lay uses, so its results can serve as box widths
    // there.
    float x = 0;
    for (char32_t c : DecodeUtf8(s)) x += glyphs.Get(c, 20)->Advance;
    return x;
  }
};

TEST_F(TextLayoutTest, WrapsLatinBetweenWordsChineseAnywhereAndBreaksAtNewlines) {
  const float word = Advance("hello ");
  struct Case {
    std::string text;
    float width;
    int lines;
  };
  // Measured widths get 1 or 2 units of slack, so rounding does not push the last fitting
  // character onto the next line.
  const Case cases[] = {
      {"hello world", 1000, 1},
      {"hello world", word + 2, 2},  // "world" does not fit after "hello "
      {"hello\nworld", 1000, 2},
      {"金币金币金币", Advance("金币金") + 1, 2},  // three characters a line
      {"金币金币金币", Advance("金") + 1, 6},
      {"", 100, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Lay(c.text, c.width).Lines, c.lines) << c.text << " in " << c.width;
  // A single word longer than the line breaks between letters rather than overflowing.
  EXPECT_EQ(Lay("abcdef", Advance("abc") + 1).Lines, 2);
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheBox) {
  auto left = Lay("ab", 300, ui::TextAnchor::UpperLeft);
  auto centre = Lay("ab", 300, ui::TextAnchor::MiddleCenter);
  auto right = Lay("ab", 300, ui::TextAnchor::LowerRight);
  ASSERT_EQ(left.Glyphs.size(), 2u);
  const float w = Advance("ab");
  // The free space is 300 - w; centring puts half of it on the left and right alignment all of it.
  EXPECT_NEAR(centre.Glyphs[0].X - left.Glyphs[0].X, (300 - w) / 2, 0.01);
  EXPECT_NEAR(right.Glyphs[0].X - left.Glyphs[0].X, 300 - w, 0.01);
  // Y grows upwards, so text nearer the top of the box has the larger value.
  EXPECT_GT(left.Glyphs[0].Y, centre.Glyphs[0].Y);
  EXPECT_GT(centre.Glyphs[0].Y, right.Glyphs[0].Y);
  EXPECT_LE(left.Glyphs[0].Y, 200.f) << "the first line starts inside the top";
  EXPECT_GE(right.Glyphs[0].Y - right.Glyphs[0].Glyph->Height, -1.f) << "the last line ends above the bottom";
}

TEST_F(TextLayoutTest, EachGlyphIsRenderedOncePerSize) {
  Lay("金金金币", 500);
  // Four characters but two different ones, so two renderings. The same character at size 40 below
  // makes a third.
  EXPECT_EQ(glyphs.RenderedCount(), 2u);
  LayoutText(glyphs, {ui::TextRun{"金", Color::White(), 40}}, 1.f, 500, 100, ui::TextAnchor::UpperLeft, 1.f);
  EXPECT_EQ(glyphs.RenderedCount(), 3u);
  // Twice the size should give about twice the height; 1.7 leaves room for rounding to whole
  // pixels.
  EXPECT_GT(glyphs.Get(U'金', 40)->Height, glyphs.Get(U'金', 20)->Height * 1.7f);
}

TEST(GlyphCacheOpen, AMissingFontIsAnErrorNamingTheFile) {
  TextureAtlas atlas;
  GlyphCache glyphs(atlas);
  std::string error;
  EXPECT_FALSE(glyphs.Open("/nonexistent/font.ttc", 0, &error));
  EXPECT_NE(error.find("/nonexistent/font.ttc"), std::string::npos) << error;
  EXPECT_FALSE(glyphs.IsOpen());
  // Without an open font Get returns null, so callers must check before they use the glyph.
  EXPECT_EQ(glyphs.Get(U'a', 20), nullptr);
}

}  // namespace
}  // namespace engine::gl
