#pragma once

#include <map>
#include <string>

#include "engine/render/gl/GlyphCache.h"
#include "engine/render/gl/TextureAtlas.h"
#include "engine/render/gl/UiBatch.h"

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
  void DrawImage(Engine& engine, const ui::UiDrawItem& item, const ui::Image& image);
  void DrawText(const ui::UiDrawItem& item, const ui::Text& text);

  TextureAtlas& _atlas;
  GlyphCache& _glyphs;
  UiBatch _batch;
  AtlasRegion _white;
  std::map<std::string, AtlasRegion, std::less<>> _textures;
};

}  // namespace engine::gl
