// The old game-data file from arbitrary bytes: a level position or a reason, never a crash or an outsized
// allocation.
#include <cstdint>
#include <span>
#include <string>

#include "game/data/LegacyGameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto parsed = tolvek::LegacyGameData::Parse(std::span<const uint8_t>(data, size), error);
  if (!parsed && error.empty()) __builtin_trap();  // a refusal always says why
  return 0;
}
