/*
 * Translates the engine's UI draw items into batch triangles. Build walks the items in drawing
 * order, sends images to DrawImage and texts to DrawText, and Draw then ends the batch. Both paths
 * emit the shadow before the item itself and choose the atlas page before adding vertices. Texture
 * regions are cached by key and text layouts by text object, with a frame counter to retire unused
 * layouts. Init has to run first, because sprite-less images and unreadable textures fall back on
 * the white region it makes.
 */
#include "engine/render/gl/UiRenderer.h"

#include <cmath>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/gl/TextLayout.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace engine::gl {

namespace {

// For a region starting at 0.25 with width 0.5, a uv of 0.5 lands on 0.5. A region of zero size,
// like the white one, sends any uv to a single point.
Vec2 MapUv(const AtlasRegion& r, Vec2 uv) { return {r.Uv.x + uv.x * r.Uv.width, r.Uv.y + uv.y * r.Uv.height}; }

// A case-sensitive match anywhere in the material's name.
bool IsGrey(const std::string& material) { return material.find("gray") != std::string::npos; }

}  // namespace

bool UiRenderer::Init(std::string* error) {
  if (!_batch.Init(error)) return false;
  // White multiplied by the vertex colour is that colour, so plain fills use the same shader and
  // batch as sprites.
  RgbaImage white(4, 4);
  std::fill(white.Pixels.begin(), white.Pixels.end(), uint8_t(255));
  _white = _atlas.Add(white);
  // Sample the centre only, so filtering never reaches the transparent border.
  _white.Uv = {_white.Uv.x + _white.Uv.width / 2, _white.Uv.y + _white.Uv.height / 2, 0, 0};
  return true;
}

AtlasRegion UiRenderer::TextureRegion(Engine& engine, const std::string& key) {
  auto it = _textures.find(key);
  if (it != _textures.end()) return it->second;
  // The failure paths below leave or restore this value, so the caller gets a drawable region in
  // each case.
  AtlasRegion region = _white;
  std::string error;
  const Asset* asset = engine.Assets().Find(key);
  if (!asset) {
    error = "UI texture \"" + key + "\" is not in any manifest";
  } else if (auto bytes = engine.Assets().ReadContentFile(asset->path)) {
    auto img = RgbaImage::FromPng({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()},
                                  asset->manifest + ": " + key + " (" + asset->path + ")", &error);
    if (img) {
      region = _atlas.Add(*img);
      if (!region.Valid()) {
        error = "UI texture \"" + key + "\" is larger than an atlas page";
        region = _white;
      }
    }
  } else {
    error = asset->manifest + ": " + key + ": cannot read " + asset->path;
  }
  if (!error.empty()) Log::Error(error);
  // Failures are stored as well, so a bad key is not read and decoded again each frame; a file
  // that turns up later is not noticed by this renderer.
  _textures.emplace(key, region);
  return region;
}

int UiRenderer::Draw(Engine& engine, int screenW, int screenH) {
  Build(engine, screenW, screenH);
  return _batch.End(_atlas);
}

void UiRenderer::Build(Engine& engine, int screenW, int screenH) {
  // Advanced before any text is laid out, since Layout stamps its entries with this number.
  ++_frame;
  _batch.Begin(screenW, screenH);
  for (const ui::UiDrawItem& item : _drawList.Collect(engine)) {
    if (auto* image = dynamic_cast<const ui::Image*>(item.Source)) {
      DrawImage(engine, item, *image);
    } else if (auto* text = dynamic_cast<const ui::Text*>(item.Source)) {
      DrawText(item, *text);
    }
  }
  // Texts not drawn for a few seconds (gone, hidden) give their layouts back.
  constexpr uint64_t kKeepFrames = 300;
  if (_frame % kKeepFrames == 0) {
    // At frame 600 a layout last used at 299 goes, as 299 + 300 < 600, while one used at 300 stays
    // until the next sweep. The key is not dereferenced, because its text may already be
    // destroyed.
    std::erase_if(_laid, [&](const auto& e) { return e.second.seenFrame + kKeepFrames < _frame; });
  }
}

// Returns the cached layout, redone when an input differs. The reference points into the map and
// survives later insertions, but not the erasing sweep, which Build runs after its drawing loop.
const TextLayoutResult& UiRenderer::Layout(const ui::Text& text, float pixelScale, float width, float height) {
  engine::Color base = text.GetColor();
  base.a = 1.f;  // as the runs take it
  // A text seen for the first time gets a default entry whose `valid` is false, which forces the
  // layout below.
  LaidText& l = _laid[&text];
  l.seenFrame = _frame;
  if (l.valid && l.text == text.GetText() && l.fontSize == text.FontSize && l.rich == text.SupportRichText &&
      l.base == base && l.pixelScale == pixelScale && l.width == width && l.height == height &&
      l.alignment == text.Alignment && l.lineSpacing == text.LineSpacing) {
    return l.laid;
  }
  l.text = text.GetText();
  l.fontSize = text.FontSize;
  l.rich = text.SupportRichText;
  l.base = base;
  l.pixelScale = pixelScale;
  l.width = width;
  l.height = height;
  l.alignment = text.Alignment;
  l.lineSpacing = text.LineSpacing;
  l.valid = true;
  l.laid = LayoutText(_glyphs, text.Runs(), pixelScale, width, height, text.Alignment, text.LineSpacing);
  return l.laid;
}

void UiRenderer::DrawImage(Engine& engine, const ui::UiDrawItem& item, const ui::Image& image) {
  std::vector<ui::UiVertex>& mesh = _mesh;
  image.BuildMesh(mesh);
  if (mesh.empty()) return;
  const ui::SpritePtr sprite = image.GetSprite();
  // The lookup may add the texture to the atlas, so the page is known only after it.
  AtlasRegion region = sprite ? TextureRegion(engine, sprite->Texture) : _white;
  const bool grey = IsGrey(image.Material);
  _batch.SetPage(region.Page);
  auto emit = [&](Vec2 offset, Color color) {
    // Three vertices make a triangle and an incomplete last group is dropped: 7 vertices give two
    // triangles.
    for (size_t i = 0; i + 2 < mesh.size(); i += 3) {
      UiBatch::Vertex v[3];
      for (int k = 0; k < 3; ++k) {
        const ui::UiVertex& src = mesh[i + size_t(k)];
        // A sprite's uv is relative to its own texture; the texture sits somewhere in the atlas.
        v[k] = UiBatch::Make(src.Position + offset, MapUv(region, sprite ? src.Uv : Vec2{0.5f, 0.5f}), color, grey);
      }
      _batch.Add(v[0], v[1], v[2]);
    }
  };
  if (const ui::Shadow* shadow = item.ShadowEffect) {
    Color c = shadow->EffectColor;
    // A shadow of alpha 0.5 under an image of alpha 0.5 is drawn at 0.25.
    if (shadow->UseGraphicAlpha) c.a *= item.Color.a;
    emit(shadow->EffectDistance * item.Scale, c);
  }
  emit({0, 0}, item.Color);
}

void UiRenderer::DrawText(const ui::UiDrawItem& item, const ui::Text& text) {
  if (!_glyphs.IsOpen()) return;
  // The rectangle as drawn: its own axes carry any rotation and scale of the object.
  const Vec3 bl = item.Corners[0], tl = item.Corners[1], br = item.Corners[3];
  // The edges from the bottom-left corner to the bottom-right and top-left ones, with depth
  // dropped.
  Vec2 ax{br.x - bl.x, br.y - bl.y}, ay{tl.x - bl.x, tl.y - bl.y};
  const float w = ax.Length(), h = ay.Length();
  // A collapsed rectangle shows nothing, and the divisions below need lengths above zero.
  if (w <= 1e-3f || h <= 1e-3f) return;
  // With unit axes, glyph positions in pixels can be walked along the rotated edges without being
  // scaled twice.
  ax = ax / w;
  ay = ay / h;
  float pixelScale = item.Scale;
  const Vec2 localSize = text.Rect().Size();
  // A rectangle 40 units high drawn 80 pixels high gives 2. With almost no local height the item's
  // own scale stands.
  if (localSize.y > 1e-3f) pixelScale = h / localSize.y;  // a scaled object shows bigger type, not stretched type
  const TextLayoutResult& laid = Layout(text, pixelScale, w, h);
  const float alpha = item.Color.a;
  const Color tint = text.Tint;
  const float groups = ui::CanvasGroup::AlphaOf(text.GetGameObject());
  auto emit = [&](Vec2 offset, const Color* solid) {
    for (const PlacedGlyph& g : laid.Glyphs) {
      const AtlasRegion& r = g.Glyph->Region;
      // Chosen per glyph, as glyphs of one text may lie on different pages; repeating the current
      // page costs nothing.
      _batch.SetPage(r.Page);
      Color c = solid ? *solid : g.Tint;
      if (!solid) {
        // Runs carry the markup colour over the text's own; a button's tint and the groups' alpha come on top.
        c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * groups};
      }
      // Layout coordinates start at the rectangle's bottom-left corner with y up: on an unrotated
      // text at (100, 50), the point (10, 30) lands on (110, 80).
      auto at = [&](float x, float y) { return Vec2{bl.x, bl.y} + ax * x + ay * y + offset; };
      // g.Y is the glyph's top edge. The corners run bottom left, top left, top right, bottom
      // right.
      Vec2 p0 = at(g.X, g.Y - g.Glyph->Height), p1 = at(g.X, g.Y), p2 = at(g.X + g.Glyph->Width, g.Y),
           p3 = at(g.X + g.Glyph->Width, g.Y - g.Glyph->Height);
      // The smaller v belongs to the glyph's top, so v runs against screen y and the corners below
      // pair up accordingly.
      Vec2 uvTl{r.Uv.x, r.Uv.y}, uvBr{r.Uv.x + r.Uv.width, r.Uv.y + r.Uv.height};
      auto v0 = UiBatch::Make(p0, {uvTl.x, uvBr.y}, c, false), v1 = UiBatch::Make(p1, uvTl, c, false),
           v2 = UiBatch::Make(p2, {uvBr.x, uvTl.y}, c, false), v3 = UiBatch::Make(p3, uvBr, c, false);
      // The two triangles share the diagonal from v0 to v2.
      _batch.Add(v0, v1, v2);
      _batch.Add(v0, v2, v3);
    }
  };
  if (const ui::Shadow* shadow = item.ShadowEffect) {
    Color c = shadow->EffectColor;
    if (shadow->UseGraphicAlpha) c.a *= alpha;
    // A shadow has one colour, so it replaces the runs' markup colours instead of tinting them.
    emit(shadow->EffectDistance * item.Scale, &c);
  }
  emit({0, 0}, nullptr);
}

}  // namespace engine::gl
