#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine::ui {

// A stretch of text drawn in one style.
struct TextRun {
  std::string Text;
  engine::Color Color;
  float Size = 0.f;  // font size in canvas units
  bool operator==(const TextRun&) const = default;
};

// Splits markup into styled runs. Understood tags: <color=#rrggbb>, <color=#rrggbbaa> ... </color> and
// <size=N> ... </size> (N > 0), nested to any depth; each closing tag ends the innermost open tag of its kind.
// Anything else in angle brackets, an opening tag never closed and a closing tag never opened are shown as plain
// text, so a typo in a screen's text stays visible instead of eating the rest of it. Adjacent runs of one style are
// merged; empty runs are dropped.
std::vector<TextRun> ParseRichText(std::string_view markup, engine::Color baseColor, float baseSize);

}  // namespace engine::ui
