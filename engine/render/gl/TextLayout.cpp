#include "engine/render/gl/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine::gl {

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
    bool ok = len > 0 && i + size_t(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((cc >> 6) != 2) ok = false;
      cp = (cp << 6) | (cc & 0x3f);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(len);
  }
  return out;
}

namespace {

struct Item {
  char32_t cp;
  int px;
  Color color;
  const GlyphCache::Glyph* glyph;
};

// Chinese, Japanese and full-width text may break between any two characters.
bool BreaksAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x3000 && c <= 0x303F);
}

}  // namespace

TextLayoutResult LayoutText(GlyphCache& glyphs, const std::vector<ui::TextRun>& runs, float pixelScale, float boxW,
                            float boxH, ui::TextAnchor alignment, float lineSpacing) {
  TextLayoutResult result;
  std::vector<Item> items;
  for (const auto& run : runs) {
    int px = GlyphCache::ClampSize(static_cast<int>(std::lround(run.Size * pixelScale)));
    for (char32_t cp : DecodeUtf8(run.Text)) {
      if (cp == '\r') continue;
      items.push_back({cp, px, run.Color, cp == '\n' ? nullptr : glyphs.Get(cp, px)});
    }
  }

  // Break into lines: [begin, end) ranges of items, without the break character itself.
  struct Line {
    size_t begin, end;
    float width = 0;
  };
  std::vector<Line> lines;
  size_t lineStart = 0;
  float x = 0;
  size_t lastSpace = SIZE_MAX;  // a space in the current line where it may wrap
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    if (it.cp == '\n') {
      lines.push_back({lineStart, i, x});
      lineStart = i + 1;
      x = 0;
      lastSpace = SIZE_MAX;
      continue;
    }
    float adv = it.glyph ? it.glyph->Advance : 0.f;
    if (x + adv > boxW + 0.5f && i > lineStart && boxW > 0) {
      size_t breakAt = i;  // the current character starts the next line
      size_t nextStart = i;
      if (!BreaksAnywhere(it.cp) && it.cp != ' ' && lastSpace != SIZE_MAX) {
        breakAt = lastSpace;
        nextStart = lastSpace + 1;
      } else if (it.cp == ' ') {
        nextStart = i + 1;  // a space at the wrap point is swallowed
      }
      float w = 0;
      for (size_t k = lineStart; k < breakAt; ++k) w += items[k].glyph ? items[k].glyph->Advance : 0.f;
      lines.push_back({lineStart, breakAt, w});
      lineStart = nextStart;
      x = 0;
      lastSpace = SIZE_MAX;
      i = nextStart - 1;  // lay the next line out from its first character
      continue;
    }
    if (it.cp == ' ') lastSpace = i;
    x += adv;
  }
  lines.push_back({lineStart, items.size(), x});
  // Trailing spaces take no room when aligning.
  for (Line& l : lines) {
    while (l.end > l.begin && items[l.end - 1].cp == ' ') {
      l.width -= items[l.end - 1].glyph ? items[l.end - 1].glyph->Advance : 0.f;
      --l.end;
    }
  }

  // Line heights: the largest size on each line (a line with nothing keeps the size of what came before it).
  int lastPx = items.empty() ? GlyphCache::ClampSize(static_cast<int>(std::lround(14 * pixelScale))) : items[0].px;
  std::vector<float> ascent(lines.size()), skip(lines.size());
  float total = 0;
  for (size_t li = 0; li < lines.size(); ++li) {
    int px = 0;
    for (size_t k = lines[li].begin; k < lines[li].end; ++k) px = std::max(px, items[k].px);
    if (px == 0) px = lastPx;
    lastPx = px;
    auto m = glyphs.LineMetrics(px);
    ascent[li] = m.Ascent;
    skip[li] = (li + 1 < lines.size() ? m.LineSkip * lineSpacing : m.Ascent - m.Descent);
    total += skip[li];
  }
  result.Lines = static_cast<int>(lines.size());
  result.Height = total;

  const int col = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
  const int row = static_cast<int>(alignment) / 3;  // 0 upper, 1 middle, 2 lower
  float top = row == 0 ? boxH : row == 1 ? (boxH + total) / 2 : total;
  float y = top;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    result.Width = std::max(result.Width, l.width);
    float baseline = y - ascent[li];
    float pen = col == 0 ? 0.f : col == 1 ? (boxW - l.width) / 2 : boxW - l.width;
    for (size_t k = l.begin; k < l.end; ++k) {
      const Item& it = items[k];
      if (!it.glyph) continue;
      if (it.glyph->Region.Valid()) {
        result.Glyphs.push_back({it.glyph, pen + it.glyph->OffsetX, baseline + it.glyph->OffsetY, it.color});
      }
      pen += it.glyph->Advance;
    }
    y -= skip[li];
  }
  return result;
}

}  // namespace engine::gl
