#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tolvek {

// What `tolvek check-content` found in a content folder.
struct ContentCheckResult {
  // Each names the file, the object and the reason; empty when the content is sound.
  std::vector<std::string> Problems;
  int SubLevels = 0;                       // sub-levels of the level table that were checked
  int ScenesLoaded = 0;                    // map and style scenes that loaded
  bool NavChecked = false;                 // the navigation mesh of every map was baked and queried
  std::string NavNote;                     // why navigation was not checked, when it was not
  std::vector<std::string> RawComponents;  // component types the content names that still load as raw stand-ins

  bool Ok() const { return Problems.empty(); }
};

// Proves the maps and the configuration agree, for every sub-level of the level table: both scenes exist and load;
// every monster is named by a monster id of that map; every chest by a prop id with a reward; the map has one
// gameplay controller, one player start and a way to end (a portal, or the boss on a boss sub-level); a Skill
// sub-level has a skill shrine; every reference to a way point resolves; the style scene holds no gameplay; and,
// once navigation is built, the mesh bakes, the player's start, every monster, patrol point, runaway point, shrine
// and the portal stand on it, and the exit and every chest, pickup, jump pad and shrine can be reached from the start
// on foot or through the landing of a pad reached before. Every effect name that the code, the
// configuration or a component field uses names an effect template.
ContentCheckResult CheckContent(const std::string& contentDir);

// `tolvek check-content [DIR]`: prints what was checked (and what is still raw) to `out`, every problem to `err`.
// Returns the process exit code: 0 when the content is sound, 1 otherwise.
int RunCheckContent(const std::string& contentDir = "content");
int RunCheckContent(const std::string& contentDir, std::ostream& out, std::ostream& err);

}  // namespace tolvek
