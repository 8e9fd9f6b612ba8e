#pragma once

#include <epoxy/gl.h>

#include <cstdint>

namespace engine::gl {

struct RgbaImage;

// A 2D RGBA8 texture owned by the GL context that made it.
class Texture {
 public:
  Texture() = default;
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  Texture(Texture&& o) noexcept;
  Texture& operator=(Texture&& o) noexcept;

  // `pixels` may be null (contents undefined until written). Linear filtering, clamped edges.
  void Create(int width, int height, const uint8_t* pixels);
  void Create(const RgbaImage& image);
  // Writes a block of RGBA pixels, top row first as in RgbaImage (the texture's row 0 is the image's top).
  void Update(int x, int y, int width, int height, const uint8_t* pixels);
  void Bind(int unit = 0) const;
  // Lets go of the GL name without deleting it: after a context loss the name may already belong to another
  // texture of the new context.
  void Forget() { _id = 0; }
  GLuint Id() const { return _id; }
  int Width() const { return _width; }
  int Height() const { return _height; }

 private:
  GLuint _id = 0;
  int _width = 0;
  int _height = 0;
};

}  // namespace engine::gl
