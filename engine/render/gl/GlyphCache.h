#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/render/gl/TextureAtlas.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::gl {

// Glyphs of one font, each rendered once per pixel size into the shared atlas, so a frame of text is quads over
// one texture. Pixel sizes are whole screen pixels (text is rasterised at the size it is shown, not scaled).
class GlyphCache {
 public:
  static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  static constexpr int kMinSize = 4;
  static constexpr int kMaxSize = 256;

  struct Glyph {
    AtlasRegion Region;  // invalid for blank glyphs (spaces)
    // Offset of the picture's top-left corner from the pen position on the baseline, y up, and its size, pixels.
    float OffsetX = 0, OffsetY = 0, Width = 0, Height = 0;
    float Advance = 0;
  };
  struct Metrics {
    float Ascent = 0, Descent = 0, LineSkip = 0;  // descent is negative
  };

  explicit GlyphCache(TextureAtlas& atlas) : _atlas(atlas) {}
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  // Opens face `faceIndex` of a font file (a .ttc holds several); false with the reason in `error`.
  bool Open(const std::string& path, int faceIndex, std::string* error);
  bool IsOpen() const { return !_path.empty(); }

  // The glyph at a pixel size (clamped to kMinSize…kMaxSize); rendered on first use. Null only without a font.
  const Glyph* Get(char32_t codepoint, int pixelSize);
  Metrics LineMetrics(int pixelSize);
  static int ClampSize(int pixelSize);
  // Glyphs rendered so far (each costs one rasterisation, once).
  size_t RenderedCount() const { return _rendered; }

 private:
  TTF_Font* FontFor(int pixelSize);

  TextureAtlas& _atlas;
  std::string _path;
  int _faceIndex = 0;
  bool _ttfInit = false;
  std::map<int, TTF_Font*> _fonts;
  std::unordered_map<uint64_t, Glyph> _glyphs;
  size_t _rendered = 0;
};

}  // namespace engine::gl
