#pragma once

namespace tolvek {

// The game's version as recordings and bug reports name it; raise it with every release.
inline constexpr const char* kGameVersion = "0.1.0";

}  // namespace tolvek
