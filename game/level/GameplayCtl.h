#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace tolvek {

class GamePlayerCtl;

// The map's controller, so far its joystick side: it finds the map's player, turns every joystick report into a
// destination a short way ahead of the player (walk inside the stick's inner zone, sprint beyond it) and stops
// the player when the finger lifts. Control opens once the iris has opened on the map; the joystick shows with
// the first touch.
class GameplayCtl : public engine::Component {
 public:
  void Start() override;
  void OnDestroy() override;

  void OpenControl(bool isShowUI);
  void CloseControl(bool isHideUI);
  void OnGameStart();
  void OnJoystickMove(engine::Vec2 pos);
  void OnJoystickStart();
  void OnJoystickEnd();

  GamePlayerCtl* Player() const { return _player.Get(); }
  bool IsStopControl() const { return _isStopControl; }

 private:
  friend void RegisterLevelComponents();

  engine::Weak<GamePlayerCtl> _player;
  engine::Vec3 _dir;
  bool _isStopControl = true;  // closed until the map has started and its iris opened
  float _speed = 1.f;          // world units ahead of the player at which a movement target is set
};

}  // namespace tolvek
