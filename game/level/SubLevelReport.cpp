/*
 * Turns the outcome of one played sub-level into a line of text and passes it to the sink; with no
 * sink set, nothing is formatted.
 */
#include "game/level/SubLevelReport.h"

#include <cstdio>

namespace tolvek {

std::string SubLevelReport::Format(const Entry& e) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", e.Seconds);
  // SubLevelId counts from 0 but is shown from 1: LevelId 2 with SubLevelId 0 reads "2-1".
  return "sub-level " + std::to_string(e.LevelId) + "-" + std::to_string(e.SubLevelId + 1) + " (" + e.Map +
         "): entered, ended by " + e.EndedBy + " after " + seconds + " s, gold " + std::to_string(e.Gold) + ", kills " +
         std::to_string(e.Kills);
}

void SubLevelReport::Write(const Entry& entry) const {
  if (_sink) _sink(Format(entry));
}

}  // namespace tolvek
