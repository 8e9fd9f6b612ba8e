#pragma once

#include <string>
#include <utility>

namespace tolvek {

// One rewarded-advert placement, by the id the advertising service knows it under ("AD_REROLL_SKILL").
class AdPlacement {
 public:
  explicit AdPlacement(std::string name) : Name(std::move(name)) {}

  std::string Name;
};

}  // namespace tolvek
