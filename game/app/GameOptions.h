#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/AdShowResult.h"
#include "game/app/StartPlace.h"

namespace tolvek {

// What the command line decides about one run of the game.
struct GameOptions {
  bool headless = false;
  int frames = 0;  // 0: run until the game quits (a window) — headless runs need a count
  uint64_t seed = 1;
  float frameDt = 1.f / 60.f;
  std::string dataDir;  // empty: the default persistent data folder
  std::string contentDir = "content";
  std::string adGameId = "0000000";
  bool debugAds = false;                         // the development advert page instead of adverts
  std::vector<engine::AdShowResult> adOutcomes;  // how the next adverts end when no overlay decides
  bool adOutcomesRandom = false;                 // after those, at random from the seed (else completed)
  bool adNeverReady = false;                     // no advert ever becomes ready
  int windowWidth = 540;
  int windowHeight = 960;
  std::string screenshot;
  std::string startScene = "Splash";  // a test scene instead (the effects showcase)
  std::string previewScreen;          // development: a screen template opened over the HUD once the game has loaded
  std::string script;
  std::string record;             // --record: write the run's input here as a script
  double hashEverySeconds = 0.0;  // headless: print the state digest at this interval of run time (0: only at the end)
  bool seedGiven = false;         // the command line named the seed (a script's own seed then gives way)
  bool dtGiven = false;           // the command line named the frame time
  std::optional<StartPlace> start;  // --start: a new game at this place instead of the saved one
  bool autoplay = false;
  int passes = 1;                  // --autoplay: passes of the level chain to play
  int subLevels = 0;               // --autoplay: stop after this many sub-levels (0: play the passes through)
  double subLevelTimeout = 300.0;  // --autoplay: run time a sub-level may take before the bot gives up
  bool giveUp = false;             // --give-up: a sub-level out of time is lost on purpose and the level restarted
  double giveUpSeconds = 120.0;    // --give-up: run time the assassin has to fall once the bot has given up
};

}  // namespace tolvek
