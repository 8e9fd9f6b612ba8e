#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::gl {

// 8-bit RGBA pixels, top row first, straight (not premultiplied) alpha.
struct RgbaImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;  // Width × Height × 4

  RgbaImage() = default;
  RgbaImage(int width, int height) : Width(width), Height(height), Pixels(size_t(width) * height * 4, 0) {}

  uint8_t* At(int x, int y) { return &Pixels[(size_t(y) * Width + x) * 4]; }
  const uint8_t* At(int x, int y) const { return &Pixels[(size_t(y) * Width + x) * 4]; }

  // Decodes a PNG of any colour type; on bad bytes nothing, with `error` naming `source` and the reason.
  static std::optional<RgbaImage> FromPng(std::span<const uint8_t> bytes, const std::string& source,
                                          std::string* error);
  // Writes the image as a PNG file; false with the reason in `error`.
  bool WritePng(const std::string& path, std::string* error) const;
};

}  // namespace engine::gl
