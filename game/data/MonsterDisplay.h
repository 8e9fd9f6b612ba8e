#pragma once

#include <cstdint>
#include <string>

namespace tolvek {

// A monster portrait: the sprite shown for a monster's DisplayId.
struct MonsterDisplay {
  int32_t Id = 0;
  std::string Icon;
};

}  // namespace tolvek
