/*
 * Wraps one GL texture name with a single owner: Create makes the name on first use and gives it
 * storage, Update overwrites a block of that storage, and a move leaves 0 behind so the name is
 * deleted once. Create, Update and Bind all leave the texture bound on the active unit.
 */
#include "engine/render/gl/Texture.h"

#include <utility>

#include "engine/render/gl/RgbaImage.h"

namespace engine::gl {

Texture::~Texture() {
  if (_id) glDeleteTextures(1, &_id);
}

Texture::Texture(Texture&& o) noexcept : _id(std::exchange(o._id, 0)), _width(o._width), _height(o._height) {}

Texture& Texture::operator=(Texture&& o) noexcept {
  if (this != &o) {
    if (_id) glDeleteTextures(1, &_id);
    _id = std::exchange(o._id, 0);
    _width = o._width;
    _height = o._height;
  }
  return *this;
}

void Texture::Create(int width, int height, const uint8_t* pixels) {
  // A repeated Create keeps the name and replaces its storage, so the size may change.
  if (!_id) glGenTextures(1, &_id);
  _width = width;
  _height = height;
  glBindTexture(GL_TEXTURE_2D, _id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void Texture::Create(const RgbaImage& image) { Create(image.Width, image.Height, image.Pixels.data()); }

void Texture::Update(int x, int y, int width, int height, const uint8_t* pixels) {
  glBindTexture(GL_TEXTURE_2D, _id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void Texture::Bind(int unit) const {
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, _id);
}

}  // namespace engine::gl
