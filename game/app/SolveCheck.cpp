/*
 * Lets the bot play maps with a range of seeds, each run in a process of its own, and reports
 * which runs cleared their map. Play lists the maps, expands them into one Run per map and seed,
 * has worker threads fill these in through PlayOne, and prints a table and then the failures. Runs
 * of the same map lie side by side in the list, and the table depends on that. The result is 0
 * when every run cleared, 1 when one did not or there is no map, and 2 for a map argument that is
 * refused.
 */
#include "game/app/SolveCheck.h"

#include <unistd.h>

#include <sys/wait.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <thread>

#include "game/app/StartPlace.h"
#include "game/data/ConfigCtl.h"

namespace tolvek {

namespace fs = std::filesystem;

namespace {

// Single quotes for the shell, each quote inside closed, escaped and reopened.
std::string Quoted(const std::string& text) {
  // For example, it's becomes 'it'\''s'.
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The whole text has to be digits: "12a" leaves `ptr` short of the end, and a sign, a space or a
// value beyond 64 bits is refused by from_chars.
bool ReadSeed(std::string_view text, uint64_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

// The last few lines of a run's output: where a failing run says why.
std::string Tail(const std::string& output, int lines) {
  size_t at = output.size();
  // Goes back one newline more than `lines`, because the output normally ends with one. For
  // "a\nb\nc\n" and 1 line it finds the newlines at 5 and then 3, and returns "c\n". Output with
  // fewer lines comes back whole.
  for (int n = 0; n <= lines && at > 0; ++n) {
    size_t nl = output.rfind('\n', at - 1);
    if (nl == std::string::npos) return output;
    at = nl;
  }
  return output.substr(at + 1);
}

// The data directory is removed before the run so that nothing saved by an earlier one carries
// over, and again afterwards. Standard error is merged into the captured output, so the tail of a
// failed run includes its error messages.
void PlayOne(const SolveCheck::Options& options, const std::string& dataDir, SolveCheck::Run& run) {
  std::error_code ec;
  fs::remove_all(dataDir, ec);
  const std::string command = Quoted(options.executable) + " --headless --autoplay --sublevels 1 --start " + run.place +
                              " --seed " + std::to_string(run.seed) + " --content-dir " + Quoted(options.contentDir) +
                              " --data-dir " + Quoted(dataDir) + " 2>&1";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) output.append(buf.data(), n);
    // pclose returns a wait status, not an exit code. The code is taken from it only after a
    // normal exit; any other end is stored as -1.
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  } else {
    output = "cannot start " + options.executable;
  }
  fs::remove_all(dataDir, ec);
  SolveCheck::ReadOutput(output, run);
  if (!run.Cleared()) run.tail = Tail(output, 6);
}

}  // namespace

// A single number sets both ends, so "7" is the range 7 to 7. The text is split at its first dash,
// which leaves "-5" with an empty first half and refuses it. Both ends count: 1-1000 is a thousand
// seeds and passes, 1-1001 does not. Testing last < first beforehand keeps the unsigned
// subtraction from wrapping. Use `first` and `last` only when this returns true.
bool SolveCheck::ParseSeeds(std::string_view text, uint64_t& first, uint64_t& last, std::string& error) {
  const size_t dash = text.find('-');
  bool ok = dash == std::string_view::npos
                ? ReadSeed(text, first) && ReadSeed(text, last)
                : ReadSeed(text.substr(0, dash), first) && ReadSeed(text.substr(dash + 1), last);
  // A thousand seeds a map is hours of play: a range that long is a typing slip.
  if (ok && (last < first || last - first >= 1000)) ok = false;
  if (!ok) error = "\"" + std::string(text) + "\" is not a seed or a range of seeds A-B (A <= B, at most 1000)";
  return ok;
}

void SolveCheck::ReadOutput(const std::string& output, Run& run) {
  // Static, so the pattern is compiled once, and its initialisation is thread-safe, which matters
  // because the workers call this at the same time. "autoplay: sub-level 3-2  41.5 s  kills 12
  // gold +30  deaths 1" followed by a lower-case word gives 41.5 seconds, 12 kills, 1 death and
  // that word as outcome. Only the first such line counts, and without one the run is left as it
  // was.
  static const std::regex line(
      "autoplay: sub-level [0-9.-]+ +([0-9.]+) s +kills ([0-9]+) +gold [+-][0-9]+ +deaths ([0-9]+) +([a-z]+)");
  std::smatch m;
  if (!std::regex_search(output, m, line)) return;
  run.seconds = std::stod(m[1].str());
  run.kills = std::stoi(m[2].str());
  run.deaths = std::stoi(m[3].str());
  run.outcome = m[4].str();
}

int SolveCheck::Play(const Options& options, std::ostream& out, std::ostream& err) {
  const ConfigCtl& config = ConfigCtl::Instance();
  std::vector<std::pair<std::string, std::string>> maps;  // place, map key
  if (options.places.empty()) {
    for (int32_t level = 1; level <= config.GetMaxLevelIndex(); ++level) {
      const std::vector<LevelConfig>* list = config.FindLevelConfigs(level);
      // Places count sub-levels from 1 while the list counts from 0: entry 0 of level 3 is "3-1".
      // A level without a list is passed over.
      for (size_t i = 0; list && i < list->size(); ++i) {
        maps.emplace_back(std::to_string(level) + "-" + std::to_string(i + 1), (*list)[i].MapAssetName);
      }
    }
  } else {
    for (const std::string& text : options.places) {
      std::string error;
      std::optional<StartPlace> place = StartPlace::Parse(text, error);
      if (place && place->Pass != 1) error = "\"" + text + "\": a map is LEVEL-SUB; every run is of the first pass";
      if (place && error.empty()) error = place->CheckAgainst(config);
      if (!error.empty()) {
        err << "--maps " << text << ": " << error << "\n";
        return 2;
      }
      // The lookup is dereferenced without a check, so it relies on CheckAgainst having accepted
      // the place above.
      maps.emplace_back(place->Text(), config.FindLevelConfig(place->Level, place->SubLevel - 1)->MapAssetName);
    }
  }
  if (maps.empty()) {
    err << "solve: the level table holds no sub-level\n";
    return 1;
  }

  // Filled completely before the threads start: they hold references to its elements, which
  // growing the vector would invalidate.
  std::vector<SolveCheck::Run> runs;
  for (const auto& [place, map] : maps) {
    for (uint64_t seed = options.firstSeed; seed <= options.lastSeed; ++seed) {
      SolveCheck::Run r;
      r.place = place;
      r.map = map;
      r.seed = seed;
      runs.push_back(r);
    }
  }
  out << "solve: " << maps.size() << " map" << (maps.size() == 1 ? "" : "s") << ", seeds " << options.firstSeed;
  if (options.lastSeed != options.firstSeed) out << "-" << options.lastSeed;
  out << ", " << runs.size() << " bot runs, " << std::max(1, options.jobs) << " at a time" << std::endl;

  // The process id keeps two checks running at once apart, and each worker gets a subdirectory of
  // its own below it.
  const fs::path scratch = fs::temp_directory_path() / ("tolvek_solve_" + std::to_string(::getpid()));
  std::atomic<size_t> next{0};
  auto worker = [&](int id) {
    // The atomic counter gives each index to one worker only, so no two threads write the same Run
    // and no lock is needed. A worker ends when its index falls past the list.
    for (size_t i = next++; i < runs.size(); i = next++) {
      PlayOne(options, (scratch / std::to_string(id)).string(), runs[i]);
    }
  };
  std::vector<std::thread> threads;
  for (int j = 0; j < std::max(1, options.jobs); ++j) threads.emplace_back(worker, j);
  // All workers must be done before the scratch directory goes and the results are read.
  for (std::thread& t : threads) t.join();
  std::error_code ec;
  fs::remove_all(scratch, ec);

  char row[200];
  std::snprintf(row, sizeof row, "%-6s %-10s %8s %7s %8s %7s  %s\n", "map", "scene", "cleared", "deaths", "mean s",
                "kills", "not cleared (how: seeds)");
  out << row;
  int failures = 0;
  // Each pass handles the runs of one map and then jumps behind them: with three seeds a map, i
  // goes 0, 3, 6.
  for (size_t i = 0; i < runs.size();) {
    size_t end = i;
    int cleared = 0, deaths = 0, kills = 0;
    double seconds = 0.0;
    // The seeds not cleared, grouped by how their runs ended, in the order first seen.
    std::vector<std::pair<std::string, std::string>> failed;
    for (; end < runs.size() && runs[end].place == runs[i].place; ++end) {
      const SolveCheck::Run& r = runs[end];
      cleared += r.Cleared();
      deaths += r.deaths;
      kills += r.kills;
      seconds += r.seconds;
      if (r.Cleared()) continue;
      std::string how = r.outcome.empty() ? "no result" : r.outcome;
      if (r.exitCode != 0) how += " (exit " + std::to_string(r.exitCode) + ")";
      auto it = std::find_if(failed.begin(), failed.end(), [&](const auto& f) { return f.first == how; });
      if (it == failed.end()) it = failed.insert(failed.end(), {how, ""});
      // Seeds that ended the same way share an entry: 4 and 9 become "4 9".
      it->second += (it->second.empty() ? "" : " ") + std::to_string(r.seed);
    }
    // At least 1, since runs[i] matches its own place, so the means never divide by zero.
    const double n = static_cast<double>(end - i);
    const std::string share = std::to_string(cleared) + "/" + std::to_string(end - i);
    std::snprintf(row, sizeof row, "%-6s %-10s %8s %7d %8.1f %7.1f ", runs[i].place.c_str(), runs[i].map.c_str(),
                  share.c_str(), deaths, seconds / n, kills / n);
    out << row;
    for (size_t k = 0; k < failed.size(); ++k) {
      out << (k ? "; " : " ") << failed[k].first << ": " << failed[k].second;
    }
    out << "\n";
    i = end;
  }
  // A second pass, so the table on `out` is finished before the details of each failure go to
  // `err`.
  for (const SolveCheck::Run& r : runs) {
    if (r.Cleared()) continue;
    ++failures;
    err << "solve: map " << r.place << " (" << r.map << ") not cleared with seed " << r.seed << ": "
        << (r.outcome.empty() ? "the run printed no sub-level result" : r.outcome) << ", exit " << r.exitCode;
    // A map that was lost says enough; a run that broke down shows where.
    if (r.exitCode != 0 || r.outcome.empty()) {
      err << "; its last lines:\n" << r.tail;
    } else {
      err << "\n";
    }
  }
  if (failures > 0) {
    err << "solve: " << failures << " of " << runs.size() << " bot runs did not clear their map\n";
    return 1;
  }
  out << "solve: every map cleared with every seed\n";
  return 0;
}

}  // namespace tolvek
