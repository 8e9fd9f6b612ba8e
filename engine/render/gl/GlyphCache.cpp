/*
 * Rasterises glyphs on demand with SDL_ttf and packs their inked pixels into the shared atlas.
 * Open must succeed first; Get then looks up size and codepoint, and on a miss renders, crops and
 * stores the glyph. Fonts are opened lazily, one per pixel size, and stay open until another Open
 * or destruction.
 */
#include "engine/render/gl/GlyphCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

namespace engine::gl {

GlyphCache::~GlyphCache() {
  for (auto& [size, font] : _fonts) TTF_CloseFont(font);
  if (_ttfInit) TTF_Quit();
}

bool GlyphCache::Open(const std::string& path, int faceIndex, std::string* error) {
  if (!_ttfInit) {
    if (TTF_Init() != 0) {
      if (error) *error = std::string("font: TTF_Init failed: ") + TTF_GetError();
      return false;
    }
    _ttfInit = true;
  }
  // Opened before the old fonts are closed, so a failed Open leaves the previous font and its
  // glyphs usable. The probe is then kept as the size 32 font.
  TTF_Font* probe = TTF_OpenFontIndex(path.c_str(), 32, faceIndex);
  if (!probe) {
    if (error) *error = "font " + path + " (face " + std::to_string(faceIndex) + "): " + TTF_GetError();
    return false;
  }
  for (auto& [size, font] : _fonts) TTF_CloseFont(font);
  _fonts.clear();
  // Pointers returned earlier by Get dangle from here on.
  _glyphs.clear();
  _fonts[32] = probe;
  _path = path;
  _faceIndex = faceIndex;
  return true;
}

int GlyphCache::ClampSize(int pixelSize) { return std::clamp(pixelSize, kMinSize, kMaxSize); }

TTF_Font* GlyphCache::FontFor(int pixelSize) {
  auto it = _fonts.find(pixelSize);
  if (it != _fonts.end()) return it->second;
  TTF_Font* f = TTF_OpenFontIndex(_path.c_str(), pixelSize, _faceIndex);
  if (f) _fonts[pixelSize] = f;
  return f;
}

GlyphCache::Metrics GlyphCache::LineMetrics(int pixelSize) {
  TTF_Font* f = IsOpen() ? FontFor(ClampSize(pixelSize)) : nullptr;
  if (!f) return {};
  return {float(TTF_FontAscent(f)), float(TTF_FontDescent(f)), float(TTF_FontLineSkip(f))};
}

const GlyphCache::Glyph* GlyphCache::Get(char32_t codepoint, int pixelSize) {
  if (!IsOpen()) return nullptr;
  pixelSize = ClampSize(pixelSize);
  // Size in the high 32 bits, codepoint in the low: size 16 with 'A' (65) gives 16 * 2^32 + 65.
  const uint64_t key = (uint64_t(pixelSize) << 32) | codepoint;
  auto it = _glyphs.find(key);
  if (it != _glyphs.end()) return &it->second;

  Glyph g;
  TTF_Font* font = FontFor(pixelSize);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (font && TTF_GlyphMetrics32(font, codepoint, &minx, &maxx, &miny, &maxy, &advance) == 0) {
    g.Advance = float(advance);
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
    SDL_Surface* s = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (s && SDL_LockSurface(s) == 0) {
      // The surface is a cell one line high with the baseline at the ascent; crop it to the inked pixels.
      int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
      auto alphaAt = [&](int x, int y) {
        const auto* row = static_cast<const uint32_t*>(
            static_cast<const void*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch));
        return uint8_t(row[x] >> 24);
      };
      for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
          if (alphaAt(x, y)) {
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
          }
        }
      }
      if (x1 >= x0 && y1 >= y0) {
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        std::vector<uint8_t> rgba(size_t(w) * h * 4, 255);
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < w; ++x) rgba[(size_t(y) * w + x) * 4 + 3] = alphaAt(x0 + x, y0 + y);
        }
        g.Region = _atlas.Add(w, h, rgba.data());
        // x0 already counts blank columns on the left, so only a negative minx shifts the picture:
        // x0 = 1 with minx = -2 gives -1.
        g.OffsetX = float(x0 + std::min(0, minx));
        // An ascent of 20 with the first inked row at 5 puts the top 15 pixels above the baseline.
        g.OffsetY = float(TTF_FontAscent(font) - y0);
        g.Width = float(w);
        g.Height = float(h);
        ++_rendered;
      }
      SDL_UnlockSurface(s);
    }
    if (s) SDL_FreeSurface(s);
    if (rendered) SDL_FreeSurface(rendered);
  }
  // Failures are stored too, as blank glyphs, so they are not retried each frame. Map growth does
  // not move elements, so the pointer stays valid.
  return &_glyphs.emplace(key, g).first->second;
}

}  // namespace engine::gl
