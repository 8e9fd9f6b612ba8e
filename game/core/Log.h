#pragma once

#include <string_view>

namespace tolvek {

// The game's log: Info and Error reach the engine's log, Debug is dropped. Warnings (content oddities the game
// survives, such as a sprite name used twice) are written at error level so they are not lost among info lines.
class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Debug(std::string_view message);
};

}  // namespace tolvek
