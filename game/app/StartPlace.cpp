/*
 * Carries a place given as text into a saved new game. Parse judges only the form, CheckAgainst
 * looks the place up in the level table, and WriteFreshSave writes it with no check of its own, so
 * both belong before it. Pass and sub-level count from 1 here and from 0 in the save.
 */
#include "game/app/StartPlace.h"

#include <charconv>
#include <vector>

#include "game/data/ConfigCtl.h"
#include "game/data/DataCtl.h"

namespace tolvek {

namespace {
// A whole number from 1 (a thousand levels is far past anything shipped; the cap keeps the sums in range).
bool ReadCount(std::string_view text, int32_t& out) {
  // Four digits keep the value at 9999 or less, and the checks below turn away "0", "-5" and "3x".
  if (text.empty() || text.size() > 4) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= 1;
}
}  // namespace

std::optional<StartPlace> StartPlace::Parse(std::string_view text, std::string& error) {
  StartPlace place;
  std::string_view rest = text;
  bool ok = true;
  if (size_t dot = rest.find('.'); dot != std::string_view::npos) {
    ok = ReadCount(rest.substr(0, dot), place.Pass);
    rest = rest.substr(dot + 1);
  }
  const size_t dash = rest.find('-');
  // The dash is tested before the second count is read because npos + 1 wraps to 0, which would
  // take "3" as both level and sub-level.
  ok = ok && dash != std::string_view::npos && ReadCount(rest.substr(0, dash), place.Level) &&
       ReadCount(rest.substr(dash + 1), place.SubLevel);
  if (!ok) {
    error = "\"" + std::string(text) + "\" is not LEVEL-SUB or PASS.LEVEL-SUB (for example 3-2 or 2.1-1)";
    return std::nullopt;
  }
  return place;
}

std::string StartPlace::CheckAgainst(const ConfigCtl& config) const {
  const std::vector<LevelConfig>* list = config.FindLevelConfigs(Level);
  if (!list) {
    return "there is no level " + std::to_string(Level) + " (the levels are 1 to " +
           std::to_string(config.GetMaxLevelIndex()) + ")";
  }
  if (config.FindLevelConfig(Level, SubLevel - 1) == nullptr) {
    return "level " + std::to_string(Level) + " has no sub-level " + std::to_string(SubLevel) + " (it has 1 to " +
           std::to_string(list->size()) + ")";
  }
  return "";
}

std::string StartPlace::WriteFreshSave() const {
  DataCtl& data = DataCtl::Instance();
  data.Clear();
  // "2.3-2" is stored as pass count 1, level 3, sub-level 1; the level alone keeps its number.
  data.Player->PassCount = Pass - 1;
  data.Player->LastLevelId = Level;
  data.Player->LastSubLevelId = SubLevel - 1;
  data.SavePlayer();
  // After the new game is saved: should that fail, the old file still holds the player's place.
  const std::optional<LegacyGameData> old = data.DiscardGameData();
  // The old data gives no pass here, so its place is reported in the first one.
  return old ? StartPlace{1, old->LevelId, old->SubLevelId + 1}.Text() : "";
}

std::string StartPlace::Text() const {
  std::string place = std::to_string(Level) + "-" + std::to_string(SubLevel);
  return Pass == 1 ? place : std::to_string(Pass) + "." + place;
}

}  // namespace tolvek
