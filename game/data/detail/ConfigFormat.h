#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tolvek::detail {

// Rich-text markup around the numbers of skill and innate descriptions.
inline constexpr std::string_view kHighlightOpen = "<color=#bd2c2c>";
inline constexpr std::string_view kHighlightClose = "</color>";
inline constexpr std::string_view kHighlightPercentClose = "%</color>";

// Composite formatting as the description texts are authored: {n} takes the n-th argument, "{{" and "}}" are
// literal braces. A placeholder without an argument is kept as written so a content slip shows on screen instead
// of crashing.
std::string FormatComposite(std::string_view format, std::initializer_list<std::string_view> args);

// x * 100 rounded to the nearest whole number, halves to even (0.125 -> "12", 0.375 -> "38").
std::string PercentText(float x);

// The whole part of x, fraction dropped toward zero (5.9 -> "5").
std::string WholeNumberText(float x);

// Up to 7 significant digits without trailing zeros: 2.5 -> "2.5", 3 -> "3".
std::string GeneralNumberText(float x);

}  // namespace tolvek::detail
