#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "game/app/ThreatMap.h"

namespace engine {
class Engine;
}

namespace tolvek {

class GameMonsterCtl;
class GamePlayerCtl;

// A test player (--autoplay): it plays through the same input as a person, a finger on the floating joystick, and
// decides by reading the world: the player's place, the portal, the navigation mesh, the monsters and their cones,
// the pickups, chests, shrines and pads. It never calls a game rule. It follows the mesh's path to where it is
// going, choosing each step so as to stay out of the vision cones (as they turn and walk), waiting for a cone to
// sweep past, walking (sneaking) where a hearing cone may reach and sprinting where none does. It picks up what
// lies near its way, hunts the monsters it can reach from behind (always on a boss map), strikes when the ambush
// is ready and keeps out of sight while it is not, and charges a monster that has seen it; on a boss's map it keeps
// at the boss until it falls. On the screens between maps it takes the skill it likes best, the other offers through
// adverts, buys innates while the gold lasts, takes the advert's multiplied reward, revives through the advert, and
// goes on.
//
// It logs one line per sub-level it leaves (sub-level, game seconds, kills, gold, deaths, outcome) and a summary
// when the run ends, and ends the run itself once it has played `subLevels` sub-levels (0: no limit), once
// `passes` passes of the level chain are done, or when a sub-level takes longer than `timeoutSeconds` of run time
// (twice that on a boss's map). With `giveUp` a sub-level out of time ends no run: it is reported as a timeout and
// the bot gives up as a player would, straight at the monsters until the assassin falls, then the level's restart
// rather than the revive; the run ends as a failure only when the assassin has not fallen within `giveUpSeconds`.
class AutoPlayer : public engine::EngineSystem {
 public:
  struct Limits {
    int passes = 1;
    int subLevels = 0;
    double timeoutSeconds = 300.0;
    bool hunt = true;  // go for the monsters on maps with a portal too (a boss map is always hunted)
    bool giveUp = false;
    double giveUpSeconds = 120.0;
  };
  AutoPlayer(engine::Engine& engine, Limits limits);
  ~AutoPlayer() override;
  AutoPlayer(const AutoPlayer&) = delete;
  AutoPlayer& operator=(const AutoPlayer&) = delete;

  void OnStage(engine::FrameStage stage) override;
  void OnApplicationQuit() override;

  int SubLevelsPlayed() const { return _played; }
  int SubLevelsCleared() const { return _cleared; }
  int SubLevelsTimedOut() const { return _timedOut; }

 private:
  // Where in the chain the saved position is: "pass.level-sub" of the save, empty before it has loaded.
  std::string Place() const;
  // The saved position as one number that grows along the chain.
  int64_t Progress() const;
  struct Goal {
    engine::Vec3 Point;
    bool Strike = false;  // a monster is in reach: stand and let the assassin strike
    bool Charge = false;  // straight at it, sprinting, whatever sees the assassin
    bool Hide = false;    // keep out of sight of `From` until the ambush is ready again
    bool Wait = false;    // stand where it is, the finger lifted
    engine::Vec3 From;
  };
  // `portal`: the map's open portal, looked up once a frame; null on a boss's map.
  void Steer(GamePlayerCtl& player, const engine::GameObject* portal);
  // Where to go and how: a monster that sees the assassin, a monster to hunt, something to pick up, the portal.
  bool ChooseGoal(const GamePlayerCtl& player, const engine::GameObject* portal, Goal& goal);
  // The nearest monster standing in the way along the mesh's path to `to` (with `posted`: posted where its cone
  // covers the way), not too far ahead; none when the way is clear.
  const ThreatMap::Watcher* Blocker(engine::Vec3 pos, engine::Vec3 to, bool posted) const;
  // The first spot along the way on (to the portal or the boss) out of `seer`'s sight, not far ahead; none when its
  // sight reaches further, or another's cone lies before it.
  std::optional<engine::Vec3> OutOfSightAhead(engine::Vec3 pos, const ThreatMap::Watcher& seer,
                                              const engine::GameObject* portal) const;
  // The next corner of the mesh's path towards `goal`; a jump pad when the goal cannot be walked to.
  void UpdateCorner(engine::Vec3 pos, engine::Vec3 goal);
  // While striking: a short step that keeps the one struck in reach and takes the assassin out of the others'
  // sight; zero when none is worth it.
  engine::Vec2 Sidestep(const GamePlayerCtl& player, const Goal& goal);
  // Given up: sprints at the nearest monster and stands in reach, whatever sees the assassin.
  void GoAtTheMonsters(const GamePlayerCtl& player);
  // The line saying how giving up ended, the run going on at `next`.
  void ReportGivenUp(const std::string& next) const;
  // The per-map state afresh, for a sub-level that starts now.
  void BeginSubLevel(const std::string& place, double now);
  // The stick's direction for this frame (zero: stand), out of the cones as far as it can.
  engine::Vec2 ChooseStep(const GamePlayerCtl& player, const Goal& goal, bool& sprint);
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
  bool _waitAfterDeath = false;  // the next map start is after a death here
  double _waitUntil = -1.0;      // game time the assassin stands still till, at such a start
  int64_t _goldAtStart = 0;
  int _played = 0, _cleared = 0, _totalKills = 0, _totalDeaths = 0, _timedOut = 0;
  bool _givingUp = false;      // out of time here: the assassin is to fall and the level to restart
  double _gaveUpAt = 0.0;      // run time it gave up at
  bool _restartTaken = false;  // since then the failed screen's restart has been tapped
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
  int _upgradesThisVisit = 0;          // purchases on this visit to the upgrade screen
  int _upgradeOpens = 0;               // visits to the upgrade screen on this map
  std::string _screen;                 // the screen on top, so each visit's counters start afresh
  int64_t _screenSince = 0;            // frame it came on top
  int _adTaps = 0;                     // advert buttons tapped on this visit
  int64_t _reviveTappedAt = -1000000;  // frame of the last tap on the revive
  ThreatMap _threats;
  engine::ObjectId _prey;                       // the monster hunted
  std::map<engine::ObjectId, double> _skipped;  // monsters left alone till a game time
  double _progressAt = 0.0;                     // game time the goal last came nearer
  float _bestDistance = 1e9f;                   // nearest the bot has come to its goal since then
  engine::Vec3 _lastGoal;
  double _boldUntil = -1.0;
  engine::Vec3 _stayedAt;     // where the assassin has stayed within a step of
  double _stayedSince = 0.0;  // since when
  int64_t _tracedHp = 0;      // hit points at the last traced frame
  double _passUntil = -1.0;   // till then it runs for the portal past a monster it stunned
  engine::Vec3 _passed;       // where that monster stands
  int64_t _nextStep = 0;      // frame of the next choice of step
  engine::Vec2 _step;
  bool _sprint = false;
  double _escapeUntil = -1.0;  // till then it sidesteps out of where it got stuck
  engine::Vec2 _escapeDir;
  bool _lifeBegun = false;     // this life's start has been seen (a map start, or a revive that reloads it)
  double _bossStruckAt = 0.0;  // game time the assassin last struck the boss (or this life began)
  float _escapeSide = 1.f;     // till then it walks through the cones: waiting got it nowhere
};

}  // namespace tolvek
