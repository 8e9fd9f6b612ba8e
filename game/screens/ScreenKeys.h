#pragma once

#include <string>
#include <vector>

namespace tolvek {

// The template keys the game opens its screens and HUD nodes by; the content check proves each has a layout.
class ScreenKeys {
 public:
  static const std::vector<std::string>& All();
};

}  // namespace tolvek
