#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvek {

class ConfigCtl;

// A place in the chain of levels to begin a new game at, as the command line names it: LEVEL-SUB or
// PASS.LEVEL-SUB, each counted from 1 as the player sees them ("3-2" is the second map of level 3 in the first
// pass, "2.1-1" the first map of the second pass).
struct StartPlace {
  int32_t Pass = 1;
  int32_t Level = 1;
  int32_t SubLevel = 1;

  // The place `text` names, or nothing with `error` saying what is wrong with it.
  static std::optional<StartPlace> Parse(std::string_view text, std::string& error);
  // "" when the level table holds the place, else the reason ("level 3 has no sub-level 9 (it has 1 to 5)").
  std::string CheckAgainst(const ConfigCtl& config) const;
  // A new game at this place: every table of the save emptied, the player written there and an old game-data file
  // that would move it elsewhere deleted, so the start-up sequence reads it back as any saved place. Returns the
  // place that file held ("" when there was none). The save store must be open; database failures throw SqlError,
  // a file that cannot be deleted std::runtime_error.
  std::string WriteFreshSave() const;
  // The place as Parse reads it; the pass only when it is not the first: "3-2", "2.3-2".
  std::string Text() const;

  bool operator==(const StartPlace&) const = default;
};

}  // namespace tolvek
