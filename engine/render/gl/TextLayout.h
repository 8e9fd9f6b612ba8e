#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/gl/GlyphCache.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace engine::gl {

// One glyph placed in a text's rectangle: (X, Y) is the picture's top-left corner in pixels from the rectangle's
// bottom-left, y up.
struct PlacedGlyph {
  const GlyphCache::Glyph* Glyph = nullptr;
  float X = 0, Y = 0;
  Color Tint;
};

struct TextLayoutResult {
  std::vector<PlacedGlyph> Glyphs;  // blank glyphs left out
  int Lines = 0;
  float Width = 0, Height = 0;  // of the laid-out block, pixels
};

// Lays styled runs out in a rectangle of `boxW`×`boxH` pixels: lines break at '\n' and wrap at the width (between
// words in Latin text, between any two characters of Chinese), each line as tall as its largest run, aligned as
// asked. Sizes are canvas units times `pixelScale`. A block taller than the box overflows it (nothing is cut),
// as a label whose text grew is better read whole than clipped.
TextLayoutResult LayoutText(GlyphCache& glyphs, const std::vector<ui::TextRun>& runs, float pixelScale, float boxW,
                            float boxH, ui::TextAnchor alignment, float lineSpacing);

// Decodes UTF-8; a malformed byte becomes U+FFFD so broken text still shows where it breaks.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine::gl
