#include "game/level/GameplayCtl.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/actors/GameActorDisplay.h"
#include "game/actors/GameInnateManager.h"
#include "game/actors/GamePlayerAttr.h"
#include "game/actors/GamePlayerCtl.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/actors/GameplayJoystick.h"
#include "game/core/EventManager.h"
#include "game/core/Log.h"
#include "game/core/Main.h"
#include "game/data/ConfigCtl.h"
#include "game/data/DataCtl.h"
#include "game/level/Context.h"
#include "game/level/GameTransition.h"
#include "game/level/GameplayUICtl.h"
#include "game/level/LevelManager.h"
#include "game/level/SubLevelReport.h"
#include "game/presentation/Audios.h"
#include "game/presentation/GameAudioManager.h"
#include "game/presentation/GameEffectManager.h"

namespace tolvek {

namespace {
// The listeners this controller holds on the bus, registered at start and removed at destruction.
constexpr GameEvent kEvents[] = {
    GameEvent::GameplayMonsterDead,      GameEvent::GameplayPlayerDead,         GameEvent::GameplayEnterPortal,
    GameEvent::GameplayMissionCompleted, GameEvent::GameplayClosePlayerControl, GameEvent::GameplayOpenPlayerControl,
    GameEvent::GameplayStopAllActors,    GameEvent::GameplayUpgradeInnate,
};
}  // namespace

GameplayUICtl* GameplayCtl::Hud() {
  engine::GameObject* hud = Context::Instance().UIGameplay.Get();
  return hud ? hud->GetComponent<GameplayUICtl>() : nullptr;
}

void GameplayCtl::Start() {
  _player = GetGameObject().GetEngine().FindObjectOfType<GamePlayerCtl>();
  if (!_player) Log::Error("GameplayCtl: the map has no player");
  _startTime = static_cast<float>(engine::Time::Now());
  Context& context = Context::Instance();
  if (GamePlayerCtl* player = _player.Get()) context.SkillCommonCD = player->SkillCommonCD();
  GameInnateManager::Instance().ResetAthanasy();
  if (context.IsResuscitate) {
    context.IsResuscitate = false;
    if (GamePlayerCtl* player = _player.Get()) {
      GameEffectManager::Instance().ShowEffect(GameEffectManager::P_RESUSCITATE, player->GetTransform().Position(),
                                               2.f);
    }
    GameAudioManager::Instance().PlaySound(Audios::AU_COMMON_RES);
  }
  RegisterEvents();
  GameplayUICtl* hud = Hud();
  if (hud) hud->UpdateMonsterNum(0);
  engine::Weak<GameplayCtl> self(this);
  if (GameplayJoystick* joystick = context.UIJoystick.Get()) {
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
  if (hud) hud->HideGameplayControlGuide();
  if (GameTransition* transition = context.UIGameTransition.Get()) {
    transition->Show([self] {
      GameplayCtl* c = self.Get();
      if (!c) return;
      c->_isStopControl = false;
      if (GameplayUICtl* h = Hud()) h->ShowGameplayControlGuide();
    });
  } else {
    _isStopControl = false;
  }
  if (hud) hud->ShowGameplayTip();
}

void GameplayCtl::RegisterEvents() {
  EventManager::AddListener(GameEvent::GameplayMonsterDead, this, [this](const EventParams& p) { OnMonsterDead(p); });
  EventManager::AddListener(GameEvent::GameplayPlayerDead, this, [this](const EventParams& p) { OnPlayerDead(p); });
  EventManager::AddListener(GameEvent::GameplayEnterPortal, this, [this](const EventParams& p) { OnEnterPortal(p); });
  EventManager::AddListener(GameEvent::GameplayMissionCompleted, this,
                            [](const EventParams&) { StartEnterNextLevel(); });
  EventManager::AddListener(GameEvent::GameplayClosePlayerControl, this,
                            [this](const EventParams&) { CloseControl(true); });
  EventManager::AddListener(GameEvent::GameplayOpenPlayerControl, this,
                            [this](const EventParams&) { OpenControl(true); });
  EventManager::AddListener(GameEvent::GameplayStopAllActors, this, [this](const EventParams&) { StopAllActors(); });
  EventManager::AddListener(GameEvent::GameplayUpgradeInnate, this,
                            [](const EventParams&) { GameInnateManager::Instance().CheckAthanasy(); });
}

void GameplayCtl::UnregisterEvents() {
  for (GameEvent e : kEvents) EventManager::RemoveListener(e, this);
}

void GameplayCtl::OnDestroy() {
  UnregisterEvents();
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

void GameplayCtl::StopAllActors() {
  if (GamePlayerCtl* player = _player.Get()) player->Stop();
}

void GameplayCtl::OnGameStart() {
  OpenControl(true);
  if (GameplayUICtl* hud = Hud()) hud->HideGameplayTip();
}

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

void GameplayCtl::LateUpdate() {
  GamePlayerCtl* player = _player.Get();
  if (!player || !_isEnteringPortal || player->IsMoving()) return;
  _isEnteringPortal = false;
  player->EnterPortal([] {
    GameTransition* transition = Context::Instance().UIGameTransition.Get();
    if (!transition) {
      StartEnterNextLevel();
      return;
    }
    transition->Hide([] { StartEnterNextLevel(); });
  });
}

void GameplayCtl::OnMonsterDead(const EventParams&) { ++_kills; }

void GameplayCtl::OnPlayerDead(const EventParams&) {
  ReportEnd("death");
  CloseControl(true);
  StopAllActors();
  GamePlayerAttr::Instance().Reset();
  if (GameplayUICtl* hud = Hud()) {
    hud->ShowMissionFailed();
  } else {
    Log::Error("GameplayCtl: no HUD to show the mission-failed screen");
  }
}

void GameplayCtl::OnEnterPortal(const EventParams&) {
  // A second contact while the first is being played out changes nothing.
  if (_reported) return;
  ReportEnd("portal");
  _isEnteringPortal = true;
  CloseControl(true);
  StopAllActors();
}

void GameplayCtl::ReportEnd(const char* how) {
  if (_reported) return;
  _reported = true;
  SubLevelReport::Entry e;
  if (const auto& player = DataCtl::Instance().Player) {
    e.LevelId = player->LastLevelId;
    e.SubLevelId = player->LastSubLevelId;
    e.Gold = player->Gold;
  }
  if (const LevelConfig* conf = LevelManager::Instance().GetCurrentLevelConfig()) e.Map = conf->MapAssetName;
  e.EndedBy = how;
  e.Kills = _kills;
  e.Seconds = engine::Time::Now() - _startTime;
  SubLevelReport::Instance().Write(e);
}

void GameplayCtl::StartEnterNextLevel() {
  if (!Main::HasSceneInstance()) {
    Log::Error("GameplayCtl: no Main to move on to the next sub-level");
    return;
  }
  Main::Instance().StartTask(EnterNextLevel());
}

engine::Task GameplayCtl::EnterNextLevel() {
  EventManager::Notify(GameEvent::GameplaySwitchLevel);
  auto& player = DataCtl::Instance().Player;
  if (!player) {
    Log::Error("GameplayCtl: no player record to move on with");
    co_return;
  }
  const int32_t oldLevel = player->LastLevelId;
  LevelManager::Instance().OpenNextLevel();
  const bool exists = ConfigCtl::Instance().FindLevelConfig(player->LastLevelId, player->LastSubLevelId) != nullptr;
  DataCtl& data = DataCtl::Instance();
  try {
    if (exists) {
      // Past the last level the position is no place of the table: the play-through's end writes (1, 0) instead.
      data.AddLevelProgress(LevelProgress(player->LastLevelId, player->LastSubLevelId));
      // With the progress row and the skills written now, the position goes with them: an app kill before the
      // next periodic save must not bring the player back to the map just finished.
      data.SavePlayer();
    }
    GamePlayerSkillManager::Instance().Save();
  } catch (const std::exception& e) {
    Log::Error(std::string("GameplayCtl: saving the move on failed: ") + e.what());
  }
  GameplayUICtl* hud = Hud();
  if (player->LastLevelId == oldLevel) {
    co_await Context::Instance().LoadNextLevel(true);
  } else if (player->LastLevelId > ConfigCtl::Instance().GetMaxLevelIndex()) {
    if (hud) {
      hud->ShowPass();
    } else {
      LevelManager::Instance().CompletePlayThrough();
    }
  } else {
    if (hud) hud->ShowOpenNewLevel();
    Context::Instance().ResetPlayer();
  }
}

}  // namespace tolvek
