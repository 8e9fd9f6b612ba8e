#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvek {

// The solvability proof behind `tolvek check-content --solve`: the bot plays every sub-level of the level table
// from a new game there (--start), once per seed, each in a process of its own, so a crash or a hang on one map
// is that map's failure and the rest still play.
class SolveCheck {
 public:
  struct Options {
    std::string executable;  // the game to run (the running one: /proc/self/exe)
    std::string contentDir;
    uint64_t firstSeed = 1;
    uint64_t lastSeed = 1;
    std::vector<std::string> places;  // LEVEL-SUB of the maps to play; empty: every sub-level of the level table
    int jobs = 2;                     // runs at a time
  };

  // What one bot run on one map came to.
  struct Run {
    std::string place;  // "3-2"
    std::string map;    // "map_3_2"
    uint64_t seed = 0;
    int exitCode = -1;
    std::string outcome;  // cleared, lost, timeout; empty when the run printed no sub-level line
    double seconds = 0.0;
    int kills = 0;
    int deaths = 0;
    std::string tail;  // the run's last lines, for a failure
    bool Cleared() const { return exitCode == 0 && outcome == "cleared"; }
  };

  // "A-B" or "A": the seeds to play each map with; false with `error` set for anything else.
  static bool ParseSeeds(std::string_view text, uint64_t& first, uint64_t& last, std::string& error);
  // Reads the first sub-level line of a bot run's output into `run` (outcome, seconds, kills, deaths).
  static void ReadOutput(const std::string& output, Run& run);

  // Plays every map with every seed, prints the per-map table to `out` and every map and seed that was not
  // cleared to `err`; the exit code: 0 when all were cleared, 1 when one was not, 2 for a map the table lacks.
  // The level table must be loaded (ConfigCtl).
  static int Play(const Options& options, std::ostream& out, std::ostream& err);
};

}  // namespace tolvek
