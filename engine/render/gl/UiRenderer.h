#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/GlyphCache.h"
#include "engine/render/gl/TextLayout.h"
#include "engine/render/gl/TextureAtlas.h"
#include "engine/render/gl/UiBatch.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
class Engine;
namespace ui {
struct UiDrawItem;
struct Sprite;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace engine::gl {

// Draws every canvas of the engine over the screen: images (sprites, colour, fills) and texts in their runs'
// sizes and colours, in the UI's own drawing order. Sprite pictures are copied into the shared atlas on first use,
// read from the content through the asset store.
class UiRenderer {
 public:
  UiRenderer(TextureAtlas& atlas, GlyphCache& glyphs) : _atlas(atlas), _glyphs(glyphs) {}

  bool Init(std::string* error);
  // Returns the draw calls made.
  int Draw(Engine& engine, int screenW, int screenH);
  // The CPU half of Draw: the frame's triangles into the batch, nothing sent to GL.
  void Build(Engine& engine, int screenW, int screenH);
  int Triangles() const { return _batch.Triangles(); }
  UiBatch& Batch() { return _batch; }

  // The atlas region of a texture asset; the white square when it cannot be read (logged once per key).
  AtlasRegion TextureRegion(Engine& engine, const std::string& textureKey);
  AtlasRegion White() const { return _white; }

 private:
  // A text's layout as last drawn with what it was made from: a text that did not change is not laid out again
  // (decoding, runs and glyph placement would otherwise allocate and rerun every frame for every label).
  struct LaidText {
    std::string text;
    int fontSize = 0;
    bool rich = false;
    Color base;
    float pixelScale = 0, width = 0, height = 0, lineSpacing = 0;
    ui::TextAnchor alignment{};
    TextLayoutResult laid;
    bool valid = false;
    uint64_t seenFrame = 0;
  };
  void DrawImage(Engine& engine, const ui::UiDrawItem& item, const ui::Image& image);
  void DrawText(const ui::UiDrawItem& item, const ui::Text& text);
  const TextLayoutResult& Layout(const ui::Text& text, float pixelScale, float width, float height);

  TextureAtlas& _atlas;
  GlyphCache& _glyphs;
  UiBatch _batch;
  AtlasRegion _white;
  std::map<std::string, AtlasRegion, std::less<>> _textures;
  // Reused every frame.
  ui::UiDrawList _drawList;
  std::vector<ui::UiVertex> _mesh;
  // By text; an entry not drawn for a while is dropped. A new text at a freed one's address is compared like any.
  std::unordered_map<const ui::Text*, LaidText> _laid;
  uint64_t _frame = 0;
};

}  // namespace engine::gl
