#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "game/core/EventParams.h"

namespace tolvek {

class GameMonsterCtl;
class GamePlayerCtl;
class GameplayUICtl;

// Runs one map from its start to its end: gathers the player, wires itself to the bus and the joystick, opens
// the map with the iris, turns joystick reports into player movement, and ends the map by the portal, the
// boss's death or the player's death. The move to the next sub-level runs on Main, since this controller dies
// with its map while the next one loads.
class GameplayCtl : public engine::Component {
 public:
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  void OpenControl(bool isShowUI);
  void CloseControl(bool isHideUI);
  void StopAllActors();
  bool HasMonsterFoundPlayer() const;
  // Shows the map's boss for 2 s from the boss camera, control closed meanwhile.
  void LookAtBoss();
  void OnGameStart();
  void OnJoystickMove(engine::Vec2 pos);
  void OnJoystickStart();
  void OnJoystickEnd();

  void RegisterEvents();
  void UnregisterEvents();
  void OnPlayerDead(const EventParams& payload);
  void OnEnterPortal(const EventParams& payload);
  void OnMonsterDead(const EventParams& payload);
  void OnMonsterAlert(const EventParams& payload);
  void OnMonsterDelete(const EventParams& payload);
  void OnDashTime();

  // Moves on to the next sub-level: the position advances and is saved at once with the progress row and the
  // run's skills; then the next map loads, or the new-level or play-through screen opens over this map.
  static engine::Task EnterNextLevel();
  // Starts EnterNextLevel on Main.
  static void StartEnterNextLevel();

  GamePlayerCtl* Player() const { return _player.Get(); }
  bool IsStopControl() const { return _isStopControl; }
  bool IsEnteringPortal() const { return _isEnteringPortal; }
  int Kills() const { return _kills; }
  // The living monsters of the map, in the order they were found.
  std::vector<GameMonsterCtl*> Monsters() const;
  // Where the boss camera goes for a boss at `boss` and the player at `player`: 5 above the origin, moved 2 along
  // the direction from the player towards the boss (straight back along -z when the two stand on one point).
  static engine::Vec3 BossCamPosition(engine::Vec3 boss, engine::Vec3 player);

 private:
  friend void RegisterLevelComponents();

  static GameplayUICtl* Hud();
  // One line on the sub-level's report: how the map ended.
  void ReportEnd(const char* how);

  void RemoveMonster(const GameMonsterCtl* monster);

  engine::Weak<GamePlayerCtl> _player;
  std::vector<engine::Weak<GameMonsterCtl>> _monsters;
  engine::Vec3 _dir;
  bool _isEnteringPortal = false;
  bool _isStopControl = true;  // closed until the map has started and its iris opened
  float _speed = 1.f;          // world units ahead of the player at which a movement target is set
  int _kills = 0;
  bool _reported = false;
  float _startTime = 0.f;
};

}  // namespace tolvek
