#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace tolvek {

class StringEx {
 public:
  // An HTML-style colour: "#rrggbb" or "#rrggbbaa" (also the short "#rgb" and "#rgba"); alpha defaults to 1.
  // A text that is not such a colour is logged and gives white, so a bad literal shows instead of vanishing.
  static engine::Color ToColor(std::string_view hex);
  // The same parse without the fallback: nothing for a malformed text.
  static std::optional<engine::Color> TryParseColor(std::string_view hex);
};

}  // namespace tolvek
