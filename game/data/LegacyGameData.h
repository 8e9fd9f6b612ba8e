#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace tolvek {

// The level position kept in the old game-data file (a serialized GameData object graph). Only Level.LevelId and
// Level.SubLevelId are taken; the rest of the graph is read and left.
struct LegacyGameData {
  // The old file held a few hundred bytes; anything much larger is not one, and is not read into memory.
  static constexpr size_t C_MAX_FILE_SIZE = 1 << 20;

  int32_t LevelId = 0;
  int32_t SubLevelId = 0;

  // The position, or nothing with `error` telling why the bytes are not a readable game-data graph.
  static std::optional<LegacyGameData> Parse(std::span<const uint8_t> bytes, std::string& error);
  static std::optional<LegacyGameData> ReadFile(const std::filesystem::path& path, std::string& error);
};

}  // namespace tolvek
