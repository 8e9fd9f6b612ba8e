#include "game/level/GameplayCtl.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/actors/GamePlayerCtl.h"
#include "game/actors/GameplayJoystick.h"
#include "game/core/Log.h"
#include "game/core/Main.h"
#include "game/level/Context.h"
#include "game/level/GameTransition.h"

namespace tolvek {

void GameplayCtl::Start() {
  _player = GetGameObject().GetEngine().FindObjectOfType<GamePlayerCtl>();
  if (!_player) Log::Error("GameplayCtl: the map has no player");
  if (GamePlayerCtl* player = _player.Get()) Context::Instance().SkillCommonCD = player->SkillCommonCD();
  engine::Weak<GameplayCtl> self(this);
  if (GameplayJoystick* joystick = Context::Instance().UIJoystick.Get()) {
    joystick->OnMove.Connect(this, [self](engine::Vec2 pos) {
      if (GameplayCtl* c = self.Get()) c->OnJoystickMove(pos);
    });
    joystick->OnTouchStart.Connect(this, [self] {
      if (GameplayCtl* c = self.Get()) c->OnJoystickStart();
    });
    joystick->OnTouchUp.Connect(this, [self] {
      if (GameplayCtl* c = self.Get()) c->OnJoystickEnd();
    });
  } else if (Main::HasSceneInstance()) {
    Log::Error("GameplayCtl: the main scene has no joystick; the player cannot be steered");
  }
  CloseControl(true);
  if (GameTransition* transition = Context::Instance().UIGameTransition.Get()) {
    transition->Show([self] {
      if (GameplayCtl* c = self.Get()) c->_isStopControl = false;
    });
  } else {
    _isStopControl = false;
  }
}

void GameplayCtl::OnDestroy() {
  if (GameplayJoystick* joystick = Context::Instance().UIJoystick.Get()) {
    joystick->OnMove.Disconnect(this);
    joystick->OnTouchStart.Disconnect(this);
    joystick->OnTouchUp.Disconnect(this);
  }
}

void GameplayCtl::OpenControl(bool isShowUI) {
  _isStopControl = false;
  if (!isShowUI) return;
  if (GameplayJoystick* joystick = Context::Instance().UIJoystick.Get()) joystick->Show();
}

void GameplayCtl::CloseControl(bool isHideUI) {
  _isStopControl = true;
  if (!isHideUI) return;
  if (GameplayJoystick* joystick = Context::Instance().UIJoystick.Get()) joystick->Hide();
}

void GameplayCtl::OnGameStart() { OpenControl(true); }

void GameplayCtl::OnJoystickMove(engine::Vec2 pos) {
  GamePlayerCtl* player = _player.Get();
  if (!player || player->IsDead() || _isStopControl) return;
  _dir = {pos.x, 0.f, pos.y};
  engine::Vec3 destination = player->GetTransform().Position() + _dir * _speed;
  GameplayJoystick* joystick = Context::Instance().UIJoystick.Get();
  if (!joystick || joystick->IsInside) {
    player->SneakingRunTo(destination);
  } else {
    player->SprintTo(destination);
  }
}

void GameplayCtl::OnJoystickStart() {
  if (!_isStopControl) OnGameStart();
}

void GameplayCtl::OnJoystickEnd() {
  if (GamePlayerCtl* player = _player.Get()) player->StopMove();
}

}  // namespace tolvek
