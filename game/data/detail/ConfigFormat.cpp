/*
 * Builds description texts by filling numbered placeholders and turning floats into short decimal
 * strings. PercentText and WholeNumberText first make the number whole and share IntegralText,
 * while GeneralNumberText keeps the fraction.
 */
#include "game/data/detail/ConfigFormat.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace tolvek::detail {

std::string FormatComposite(std::string_view format, std::initializer_list<std::string_view> args) {
  const std::vector<std::string_view> values(args);
  std::string out;
  out.reserve(format.size() + 32);
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    // Doubled braces are tested before placeholders, so "{{0}}" comes out as the literal "{0}" and
    // not as an argument.
    if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
      out += c;
      i += 2;
      continue;
    }
    if (c == '{') {
      const size_t close = format.find('}', i + 1);
      if (close != std::string_view::npos && close > i + 1) {
        size_t index = 0;
        const char* first = format.data() + i + 1;
        const char* last = format.data() + close;
        const auto [end, ec] = std::from_chars(first, last, index);
        // The digits must fill the whole gap between the braces: "{1}" with two arguments is
        // replaced, but "{1x}" or "{2}" falls through and is copied character by character.
        if (ec == std::errc() && end == last && index < values.size()) {
          out += values[index];
          i = close + 1;
          continue;
        }
      }
    }
    out += c;
    ++i;
  }
  return out;
}

namespace {

// x is already whole.
std::string IntegralText(float x) {
  // Rounding can yield -0, as with -0.004 in PercentText; the zero test keeps "-0" off the screen.
  if (!std::isfinite(x) || x == 0.f) return "0";
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 0);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

}  // namespace

std::string PercentText(float x) {
  // The product stays in 32-bit float, as the stored value is; nearbyint rounds halves to even.
  return IntegralText(std::nearbyint(x * 100.0f));
}

std::string WholeNumberText(float x) { return IntegralText(std::trunc(x)); }

std::string GeneralNumberText(float x) {
  if (x == 0.f) return "0";  // also for -0
  char buffer[32];
  // General format switches to an exponent from 10000000 up, which prints as "1e+07".
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 7);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

}  // namespace tolvek::detail
