/*
 * Turns the command line into one of three runs: a configuration check, a content check with
 * optional bot play, or the game itself. CLI11 writes the parsed values into a GameOptions and a
 * few locals, which are then completed and cross-checked. The two checks return before the game's
 * own options are looked at. Bad usage found after parsing exits with 2 before a GameApp exists;
 * otherwise the exit code comes from the run that was chosen.
 */
#include <SDL.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "engine/ads/AdShowResult.h"
#include "engine/core/Log.h"
#include "game/app/CheckContent.h"
#include "game/app/GameApp.h"
#include "game/app/SolveCheck.h"
#include "game/data/CheckConfig.h"

namespace {

// The content folder when none is named: ./content, else the one beside the build folder the executable sits in,
// else the source tree it was built from, so a desktop build starts from any working directory.
std::string FindContentDir(const std::string& given) {
  namespace fs = std::filesystem;
  // Passing an error code selects the overloads that do not throw, so a path that cannot be
  // examined counts as no directory and the search moves on.
  std::error_code ec;
  if (fs::is_directory(given, ec)) return given;
  if (char* base = SDL_GetBasePath()) {
    // The path copies the string, which SDL allocated and the caller must free. It names the
    // executable's folder, not the executable: from /x/build/ the candidates are /x/build/content
    // and /x/build/../content, returned as /x/content.
    fs::path exe(base);
    SDL_free(base);
    for (const fs::path& candidate : {exe / "content", exe / ".." / "content"}) {
      if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
    }
  }
#ifdef TOLVEK_BUILT_CONTENT_DIR
  if (fs::is_directory(TOLVEK_BUILT_CONTENT_DIR, ec)) return TOLVEK_BUILT_CONTENT_DIR;
#endif
  // With no folder found the caller gets its own name back, so a later failure can still name the
  // folder that was asked for.
  return given;
}

}  // namespace

int main(int argc, char** argv) {
  // CLI11 keeps references to the bound variables and fills them during parsing, so they must all
  // outlive CLI11_PARSE. An option that is not given leaves its default in place.
  tolvek::GameOptions options;
  CLI::App app{"Tolvek: a stealth-action game. Without options it opens a window and plays."};
  app.add_flag("--headless", options.headless, "Run without a window (needs --frames)");
  app.add_option("--frames", options.frames, "Frames to run before exiting")->check(CLI::NonNegativeNumber);
  // The option pointers are kept because after parsing their count tells a value that was given
  // from a default, even when the two are equal.
  auto* seedOption = app.add_option("--seed", options.seed, "Seed of the game's random generator");
  auto* dtOption = app.add_option("--dt", options.frameDt, "Real frame time in seconds for headless frames")
                       ->check(CLI::Range(0.0001f, 1.f));
  app.add_option("--data-dir", options.dataDir, "Persistent data folder (saves, log)");
  // ExistingDirectory tests a value from the command line, not the default, so running without the
  // option gets past parsing and reaches FindContentDir.
  auto* contentOption =
      app.add_option("--content-dir", options.contentDir, "Content folder")->check(CLI::ExistingDirectory);
  app.add_option("--ad-game-id", options.adGameId, "Game identifier of the advertising service");
  app.add_flag("--debug-ads", options.debugAds,
               "Development: adverts open a test page that ends them as watched or skipped");
  std::vector<std::string> adOutcomes;
  app.add_option("--ad-outcomes", adOutcomes,
                 "Headless: how the next adverts end, in order (completed, skipped, failed); completed after that, "
                 "or, with random in the list, at random from the seed (one in ten skipped, one in ten failed)")
      ->delimiter(',');
  app.add_flag("--ad-never-ready", options.adNeverReady, "No advert ever becomes ready");
  std::string window;
  app.add_option("--window", window, "Window size WxH (default 540x960)");
  app.add_option("--scene", options.startScene,
                 "Start in this scene instead of the splash (fx_showcase: every effect)");
  app.add_option("--screen", options.previewScreen,
                 "Development: open this screen template (p_select_buff, ...) over the HUD once the game has loaded");
  app.add_option("--screenshot", options.screenshot, "Write the last frame as PNG to this file and exit");
  app.add_option("--script", options.script, "Play recorded input from this file");
  app.add_option("--record", options.record, "Write the run's input to this file (replay it with --script)");
  app.add_option("--hash-every", options.hashEverySeconds,
                 "Headless: print the state digest every this many seconds of run time")
      ->check(CLI::PositiveNumber);
  app.add_flag("--autoplay", options.autoplay, "A bot plays (through the joystick, as a player would)");
  app.add_option("--passes", options.passes, "--autoplay: passes of the level chain to play")
      ->check(CLI::PositiveNumber);
  app.add_option("--sublevels", options.subLevels, "--autoplay: stop after this many sub-levels")
      ->check(CLI::PositiveNumber);
  app.add_flag("--give-up", options.giveUp,
               "--autoplay: a sub-level that runs out of time does not end the run: the bot lets the assassin fall to "
               "the monsters and restarts the level (exit 1 only when it has not fallen within 120 s)");
  std::string start;
  app.add_option("--start", start,
                 "A new game at this sub-level, LEVEL-SUB or PASS.LEVEL-SUB (3-2, 2.1-1); the save in the data folder "
                 "is replaced");
  auto* checkConfig = app.add_subcommand("check-config", "Load the configuration and print every table's row count");
  std::string configFile = tolvek::kDefaultConfigFile;
  checkConfig->add_option("file", configFile, "Configuration document");
  auto* checkContent = app.add_subcommand("check-content",
                                          "Check that every sub-level's map and style scene load and agree with the "
                                          "configuration");
  std::string contentDir = "content";
  auto* checkContentDir = checkContent->add_option("dir", contentDir, "Content folder")->check(CLI::ExistingDirectory);
  bool solve = false;
  std::string seeds = "1";
  std::vector<std::string> solveMaps;
  int solveJobs = 2;
  checkContent->add_flag("--solve", solve,
                         "Also let the bot play every map from a new game there; fails naming each map and seed it "
                         "does not clear");
  checkContent->add_option("--seeds", seeds, "--solve: the seeds to play each map with, A-B or A (default 1)");
  checkContent->add_option("--maps", solveMaps, "--solve: only these maps, LEVEL-SUB (3-1,3-2)")->delimiter(',');
  checkContent->add_option("--jobs", solveJobs, "--solve: bot runs at a time (default 2)")->check(CLI::Range(1, 64));
  // The macro returns from main itself on a parse error or --help. Code below can rely on the
  // range checks declared above for the options that were given.
  CLI11_PARSE(app, argc, argv);

  options.seedGiven = seedOption->count() > 0;
  options.dtGiven = dtOption->count() > 0;
  // A folder named by the user is taken as it stands; the search applies to the default alone.
  if (contentOption->count() == 0) options.contentDir = FindContentDir(options.contentDir);
  if (checkContentDir->count() == 0) contentDir = FindContentDir(contentDir);
  if (*checkConfig) return tolvek::RunCheckConfig(configFile);
  if (*checkContent) {
    tolvek::SolveCheck::Options solveOptions;
    std::string seedError;
    // Seeds are parsed before the content check starts, so a mistyped range fails at once instead
    // of after all the maps have been loaded.
    if (solve && !tolvek::SolveCheck::ParseSeeds(seeds, solveOptions.firstSeed, solveOptions.lastSeed, seedError)) {
      std::fprintf(stderr, "--seeds: %s\n", seedError.c_str());
      return 2;
    }
    const int checked = tolvek::RunCheckContent(contentDir);
    if (!solve) return checked;
    std::error_code ec;
    // On Linux this link gives the running binary's full path whatever the working directory.
    // Where it cannot be read, argv[0] stands in, which may be a relative path or a bare name.
    solveOptions.executable = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec) solveOptions.executable = argv[0];
    solveOptions.contentDir = std::filesystem::absolute(contentDir, ec).string();
    solveOptions.places = solveMaps;
    solveOptions.jobs = solveJobs;
    const int solved = tolvek::SolveCheck::Play(solveOptions, std::cout, std::cerr);
    // A 2 from the bot runs wins outright; otherwise the worse result counts. With checked 1 and
    // solved 0 the exit code is 1, so cleared maps do not hide a failed content check.
    return solved == 2 ? 2 : std::max(checked, solved);
  }

  if (!start.empty()) {
    std::string error;
    options.start = tolvek::StartPlace::Parse(start, error);
    if (!options.start) {
      std::fprintf(stderr, "--start: %s\n", error.c_str());
      return 2;
    }
  }
  // The word random sets a flag and takes no place in the queue, so its position does not matter:
  // skipped,random,failed queues skipped then failed, with the flag set.
  for (const std::string& word : adOutcomes) {
    if (word == "random") {
      options.adOutcomesRandom = true;
      continue;
    }
    std::optional<engine::AdShowResult> outcome = engine::ParseAdShowResult(word);
    if (!outcome) {
      std::fprintf(stderr, "--ad-outcomes: \"%s\" is not completed, skipped, failed or random\n", word.c_str());
      return 2;
    }
    options.adOutcomes.push_back(*outcome);
  }
  if (!window.empty()) {
    // sscanf returns how many numbers it read, so 540 alone gives 1 and is refused, as is 540x32
    // for a side under 64. The values go straight into the options, which is harmless on failure
    // because the program exits.
    if (std::sscanf(window.c_str(), "%dx%d", &options.windowWidth, &options.windowHeight) != 2 ||
        options.windowWidth < 64 || options.windowHeight < 64) {
      std::fprintf(stderr, "--window: expected WxH, for example 540x960\n");
      return 2;
    }
  }
  if (options.giveUp && !options.autoplay) {
    std::fprintf(stderr, "--give-up is for the bot: it needs --autoplay\n");
    return 2;
  }
  if (options.autoplay && !options.script.empty()) {
    std::fprintf(stderr, "--autoplay and --script both play: choose one\n");
    return 2;
  }
  // The bot ends its own run; the frame count is only a ceiling (a day of game time at 60 frames a second).
  if (options.autoplay && options.headless && options.frames <= 0) options.frames = 60 * 60 * 60 * 24;
  // This test must come after the bot's ceiling is filled in: --headless --autoplay then passes
  // with 5,184,000 frames, while --headless alone is refused.
  if (options.headless && options.frames <= 0) {
    std::fprintf(stderr, "--headless needs --frames N\n");
    return 2;
  }

  tolvek::GameApp game(options);
  // A run may start only after Init succeeds; on failure the game supplies the exit code itself.
  if (!game.Init()) return game.InitFailureCode();
  return options.headless ? game.RunHeadless() : game.RunWindowed();
}
