/*
 * Turns hex colour text into an engine colour. TryParseColor checks the leading '#' and the digit
 * count, then decodes channel by channel through HexDigit; ToColor wraps it, logging the text and
 * returning white when the parse gives nothing.
 */
#include "game/core/StringEx.h"

#include <array>
#include <string>

#include "game/core/Log.h"

namespace tolvek {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<engine::Color> StringEx::TryParseColor(std::string_view hex) {
  if (hex.empty() || hex.front() != '#') return std::nullopt;
  std::string_view digits = hex.substr(1);
  const size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  const bool shortForm = n <= 4;
  const size_t channels = shortForm ? n : n / 2;
  // Three-channel text never writes the fourth entry, so alpha keeps this 1.
  std::array<float, 4> rgba{1.f, 1.f, 1.f, 1.f};
  for (size_t i = 0; i < channels; ++i) {
    int value;
    if (shortForm) {
      int d = HexDigit(digits[i]);
      if (d < 0) return std::nullopt;
      // Multiplying by 17 repeats the digit: 8 * 17 = 136 = 0x88, and f gives the full 255.
      value = d * 17;  // "#f80" is "#ff8800"
    } else {
      int hi = HexDigit(digits[2 * i]);
      int lo = HexDigit(digits[2 * i + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      value = hi * 16 + lo;
    }
    rgba[i] = static_cast<float>(value) / 255.f;
  }
  return engine::Color{rgba[0], rgba[1], rgba[2], rgba[3]};
}

engine::Color StringEx::ToColor(std::string_view hex) {
  if (auto c = TryParseColor(hex)) return *c;
  Log::Error("StringEx.ToColor: \"" + std::string(hex) + "\" is not a colour of the form #rrggbb or #rrggbbaa");
  return engine::Color::White();
}

}  // namespace tolvek
