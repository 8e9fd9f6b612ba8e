/*
 * Converts between PNG data and tightly packed 8-bit RGBA pixels through libpng's simplified API,
 * reporting failures through the optional error string.
 */
#include "engine/render/gl/RgbaImage.h"

#include <png.h>

#include <cstring>

namespace engine::gl {

std::optional<RgbaImage> RgbaImage::FromPng(std::span<const uint8_t> bytes, const std::string& source,
                                            std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  auto fail = [&](const char* what) -> std::optional<RgbaImage> {
    // The text is copied before the free because what may point into png itself.
    if (error) *error = source + ": not a readable PNG (" + what + ")";
    png_image_free(&png);
    return std::nullopt;
  };
  if (bytes.empty()) return fail("no bytes");
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return fail(png.message);
  // Set between the two read calls, this makes libpng convert palette, grey or 16-bit input to
  // RGBA.
  png.format = PNG_FORMAT_RGBA;
  // Checked before the pixels are allocated: at the limit, 16384 * 16384 * 4 bytes is already 1
  // GiB.
  if (png.width == 0 || png.height == 0 || png.width > 16384 || png.height > 16384) return fail("size out of range");
  RgbaImage img(static_cast<int>(png.width), static_cast<int>(png.height));
  if (!png_image_finish_read(&png, nullptr, img.Pixels.data(), 0, nullptr)) return fail(png.message);
  return img;
}

bool RgbaImage::WritePng(const std::string& path, std::string* error) const {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(Width);
  png.height = static_cast<png_uint_32>(Height);
  png.format = PNG_FORMAT_RGBA;
  // Stride 0 means rows without padding, so Pixels must hold Width * Height * 4 bytes.
  if (!png_image_write_to_file(&png, path.c_str(), 0, Pixels.data(), 0, nullptr)) {
    if (error) *error = path + ": cannot write the PNG (" + png.message + ")";
    png_image_free(&png);
    return false;
  }
  return true;
}

}  // namespace engine::gl
