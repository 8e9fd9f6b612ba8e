#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"

namespace engine {
class Engine;
}

namespace tolvek {

class GamePlayerCtl;

// A test player (--autoplay): it plays through the same input as a person, a finger on the floating joystick, and
// decides by reading the world: the player's place, the portal, the navigation mesh, the other actors. It never
// calls a game rule. It walks the mesh's path to the portal, walking (sneaking) while another actor is near and
// sprinting when none is. On the screens between maps it picks the first free skill, buys one innate upgrade a
// visit, continues, goes on to the next level and starts the next pass.
//
// It logs one line per sub-level it leaves (sub-level, game seconds, kills, gold, deaths, outcome) and a summary
// when the run ends, and ends the run itself once it has played `subLevels` sub-levels (0: no limit), once
// `passes` passes of the level chain are done, or when a sub-level takes longer than `timeoutSeconds` of run time.
class AutoPlayer : public engine::EngineSystem {
 public:
  struct Limits {
    int passes = 1;
    int subLevels = 0;
    double timeoutSeconds = 300.0;
    bool hunt = false;  // go for the monsters on maps with a portal too (a boss map is always hunted)
  };
  AutoPlayer(engine::Engine& engine, Limits limits);
  ~AutoPlayer() override;
  AutoPlayer(const AutoPlayer&) = delete;
  AutoPlayer& operator=(const AutoPlayer&) = delete;

  void OnStage(engine::FrameStage stage) override;
  void OnApplicationQuit() override;

  int SubLevelsPlayed() const { return _played; }
  int SubLevelsCleared() const { return _cleared; }

 private:
  // Where in the chain the saved position is: "pass.level-sub" of the save, empty before it has loaded.
  std::string Place() const;
  // The saved position as one number that grows along the chain.
  int64_t Progress() const;
  void Steer(GamePlayerCtl& player);
  // Where to go: behind the nearest monster while hunting, else the portal; `strike` when one is in reach.
  bool ChooseGoal(const GamePlayerCtl& player, engine::Vec3& goal, bool& strike) const;
  // Taps the button a player would on the screen that is open (a skill, continue, go); false when none is open.
  bool AnswerScreen();
  void Tap(engine::Vec2 screen);
  void Press(engine::Vec2 offset);
  void Lift();
  void EndSubLevel(const char* outcome);
  void ReportPending();
  static std::string ResidentSize();
  void Finish(int code);

  engine::Engine& _engine;
  Limits _limits;
  struct Ended {
    std::string Place;
    double Seconds = 0.0;
    int Kills = 0, Deaths = 0;
    std::string Outcome;
  };
  std::optional<Ended> _pending;  // the sub-level just left, until the screens after it are through
  std::string _place;
  int64_t _progress = -1;
  int _startPass = -1;
  double _startTime = 0.0;
  double _startRealTime = 0.0;
  int _kills = 0, _deaths = 0;
  int64_t _goldAtStart = 0;
  int _played = 0, _cleared = 0, _totalKills = 0, _totalDeaths = 0;
  bool _down = false;
  engine::Vec2 _anchor;
  engine::Vec3 _lastPos;
  double _stillSince = 0.0;
  int64_t _nextPath = 0;
  engine::Vec3 _corner;
  bool _hasCorner = false;
  bool _listening = false;
  bool _finished = false;
  int64_t _nextTap = 0;
  bool _upgradeTried = false;  // one purchase per visit to the upgrade screen, then it closes
};

}  // namespace tolvek
