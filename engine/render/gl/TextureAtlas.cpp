/*
 * Packs pictures into pages on the CPU and brings a page's texture up to date when it is asked
 * for. Add finds room through Place, copies the pixels and widens the page's range of dirty rows;
 * PageTexture uploads the whole page the first time and just those rows later. Dropping or
 * releasing textures clears `uploaded`, so the kept image is sent whole again.
 */
#include "engine/render/gl/TextureAtlas.h"

#include <algorithm>
#include <cstring>

namespace engine::gl {

bool TextureAtlas::Place(Page& page, int w, int h, int* x, int* y) {
  // The first shelf with room wins: a 12-row picture may take a 30-row shelf, leaving 18 rows
  // unused.
  for (Shelf& s : page.shelves) {
    if (h <= s.height && s.x + w <= _pageSize) {
      *x = s.x;
      *y = s.y;
      s.x += w;
      return true;
    }
  }
  if (page.nextY + h > _pageSize || w > _pageSize) return false;
  page.shelves.push_back({page.nextY, h, w});
  *x = 0;
  *y = page.nextY;
  page.nextY += h;
  return true;
}

AtlasRegion TextureAtlas::Add(int w, int h, const uint8_t* rgba) {
  const int pw = w + 2 * Padding, ph = h + 2 * Padding;
  if (w <= 0 || h <= 0 || pw > _pageSize || ph > _pageSize) return {};
  int x = 0, y = 0;
  size_t pageIndex = 0;
  for (; pageIndex < _pages.size(); ++pageIndex) {
    if (Place(*_pages[pageIndex], pw, ph, &x, &y)) break;
  }
  if (pageIndex == _pages.size()) {
    auto page = std::make_unique<Page>();
    page->image = RgbaImage(_pageSize, _pageSize);
    _pages.push_back(std::move(page));
    // Cannot fail: the size was checked against the page above, and this page is empty.
    Place(*_pages.back(), pw, ph, &x, &y);
  }
  Page& page = *_pages[pageIndex];
  x += Padding;
  y += Padding;
  for (int row = 0; row < h; ++row) {
    std::memcpy(page.image.At(x, y + row), rgba + size_t(row) * w * 4, size_t(w) * 4);
  }
  // An empty range is replaced, since merging with its 0 would pull in every row from the top.
  if (page.dirtyMaxY <= page.dirtyMinY) {
    page.dirtyMinY = y;
    page.dirtyMaxY = y + h;
  } else {
    page.dirtyMinY = std::min(page.dirtyMinY, y);
    page.dirtyMaxY = std::max(page.dirtyMaxY, y + h);
  }
  const float s = static_cast<float>(_pageSize);
  return {static_cast<int>(pageIndex), ui::Rect(x / s, y / s, w / s, h / s)};
}

const Texture& TextureAtlas::PageTexture(int page) {
  Page& p = *_pages[size_t(page)];
  if (!p.uploaded) {
    p.texture.Create(p.image);
    p.uploaded = true;
  } else if (p.dirtyMaxY > p.dirtyMinY) {
    // Whole rows: one upload per frame that added glyphs, whatever their number.
    p.texture.Update(0, p.dirtyMinY, _pageSize, p.dirtyMaxY - p.dirtyMinY, p.image.At(0, p.dirtyMinY));
  }
  p.dirtyMinY = p.dirtyMaxY = 0;
  return p.texture;
}

void TextureAtlas::DropTextures() {
  for (auto& p : _pages) {
    p->texture.Forget();
    p->uploaded = false;
  }
}

}  // namespace engine::gl

namespace engine::gl {

void TextureAtlas::ReleaseTextures() {
  for (auto& p : _pages) {
    // Move assignment deletes the old name, so the context must still be current.
    p->texture = Texture();
    p->uploaded = false;
  }
}

}  // namespace engine::gl
