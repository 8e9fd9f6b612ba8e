#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/gl/RgbaImage.h"
#include "engine/render/gl/Texture.h"
#include "engine/ui/Rect.h"

namespace engine::gl {

// Where a picture landed in the atlas: the page and its texture coordinates (v downwards, as RgbaImage rows).
struct AtlasRegion {
  int Page = -1;
  ui::Rect Uv;
  bool Valid() const { return Page >= 0; }
};

// Packs many small pictures (UI sprites, glyphs) into a few large pages so that the UI of a frame binds one or two
// textures. Shelves, filled left to right; a picture taller than a shelf opens a new one. The CPU copy of each page
// stays, so pages can be rebuilt when a GL context is lost. Pictures get a transparent border of `Padding` pixels
// so linear filtering never bleeds a neighbour in.
class TextureAtlas {
 public:
  static constexpr int Padding = 1;

  explicit TextureAtlas(int pageSize = 2048) : _pageSize(pageSize) {}

  // Copies `w`×`h` RGBA pixels in; an invalid region when the picture is larger than a page.
  AtlasRegion Add(int w, int h, const uint8_t* rgba);
  AtlasRegion Add(const RgbaImage& image) { return Add(image.Width, image.Height, image.Pixels.data()); }

  int PageCount() const { return static_cast<int>(_pages.size()); }
  int PageSize() const { return _pageSize; }
  const RgbaImage& PageImage(int page) const { return _pages[size_t(page)]->image; }
  // Uploads what changed since the last call (needs a current GL context) and returns the page's texture.
  const Texture& PageTexture(int page);
  // Forgets the GL textures (the context went away); the next PageTexture uploads again.
  void DropTextures();
  // Deletes the GL textures (the context is current and about to go); the next PageTexture uploads again.
  void ReleaseTextures();

 private:
  struct Shelf {
    int y, height, x;
  };
  struct Page {
    RgbaImage image;
    std::vector<Shelf> shelves;
    int nextY = 0;
    Texture texture;
    bool uploaded = false;
    int dirtyMinY = 0, dirtyMaxY = 0;  // rows written since the last upload
  };
  bool Place(Page& page, int w, int h, int* x, int* y);

  int _pageSize;
  std::vector<std::unique_ptr<Page>> _pages;
};

}  // namespace engine::gl
