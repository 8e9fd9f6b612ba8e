/*
 * Runs one map from its start to the move to the next: it keeps the list of monsters, steers the
 * player from the joystick, answers events from the bus and reports how the map ended.
 * _isStopControl gates the joystick's moves, and _reported lets only the first ending write a
 * report. A portal contact goes from OnEnterPortal to LateUpdate, which waits for the player to
 * stand still, then through the player's portal entry and the closing iris to EnterNextLevel, a
 * task that runs on Main.
 */
#include "game/level/GameplayCtl.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/model/VirtualCamera.h"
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
#include "game/core/Scheduler.h"
#include "game/data/ConfigCtl.h"
#include "game/data/DataCtl.h"
#include "game/level/Context.h"
#include "game/level/GameReplayRecorder.h"
#include "game/level/GameTransition.h"
#include "game/level/GameplayUICtl.h"
#include "game/level/LevelManager.h"
#include "game/level/SubLevelReport.h"
#include "game/monsters/GameMonsterCtl.h"
#include "game/monsters/MonsterAlertData.h"
#include "game/presentation/Audios.h"
#include "game/presentation/GameAudioManager.h"
#include "game/presentation/GameEffectManager.h"

namespace tolvek {

namespace {
// The listeners this controller holds on the bus, registered at start and removed at destruction.
constexpr GameEvent kEvents[] = {
    GameEvent::GameplayMonsterDead,       GameEvent::GameplayMonsterDelete,    GameEvent::GameplayPlayerDead,
    GameEvent::GameplayEnterPortal,       GameEvent::GameplayMissionCompleted, GameEvent::GameplayClosePlayerControl,
    GameEvent::GameplayOpenPlayerControl, GameEvent::GameplayMonsterAlert,     GameEvent::GameplayDashTime,
    GameEvent::GameplayStopAllActors,     GameEvent::GameplayUpgradeInnate,
};
constexpr float C_BOSS_SHOW_SECONDS = 2.f;
constexpr float C_DASH_MONSTER_TIME_SCALE = 0.2f;
constexpr float C_DASH_MONSTER_SECONDS = 1.5f;
}  // namespace

// Null when the context holds no HUD object or the object lacks the component; callers check, so a
// map can run without a HUD.
GameplayUICtl* GameplayCtl::Hud() {
  engine::GameObject* hud = Context::Instance().UIGameplay.Get();
  return hud ? hud->GetComponent<GameplayUICtl>() : nullptr;
}

void GameplayCtl::Start() {
  _player = GetGameObject().GetEngine().FindObjectOfType<GamePlayerCtl>();
  if (!_player) Log::Error("GameplayCtl: the map has no player");
  for (GameMonsterCtl* m : GetGameObject().GetEngine().FindObjectsOfType<GameMonsterCtl>()) _monsters.emplace_back(m);
  _startTime = static_cast<float>(engine::Time::Now());
  Context& context = Context::Instance();
  if (GamePlayerCtl* player = _player.Get()) context.SkillCommonCD = player->SkillCommonCD();
  GameInnateManager::Instance().ResetAthanasy();
  if (context.IsResuscitate) {
    // The flag is used up here, so the next map's start does not play the effect and the sound
    // again.
    context.IsResuscitate = false;
    if (GamePlayerCtl* player = _player.Get()) {
      GameEffectManager::Instance().ShowEffect(GameEffectManager::P_RESUSCITATE, player->GetTransform().Position(),
                                               2.f);
    }
    GameAudioManager::Instance().PlaySound(Audios::AU_COMMON_RES);
  }
  RegisterEvents();
  // The map's last seconds, for the replay of why the assassin was seen.
  GetGameObject().AddComponent<GameReplayRecorder>();
  GameplayUICtl* hud = Hud();
  if (hud) hud->UpdateMonsterNum(static_cast<int>(_monsters.size()));
  // The iris completion can fire after this map's controller is gone, so the callbacks hold a weak
  // handle and not a bare this.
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
  // Moves are ignored while the iris opens; its completion comes 0.3 + 0.5 = 0.8 seconds after
  // Show. That completion clears the flag only: the joystick stays hidden until the first touch,
  // when OnJoystickStart leads to OpenControl(true).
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
  // Comes after ShowGameplayTip because, on a map with a boss, it hides that tip again until the
  // boss shot is over.
  LookAtBoss();
}

// Builds a new list of the monsters that still exist, so a loop over it is not upset when
// RemoveMonster erases from _monsters. The pointers are meant for use at once, not for keeping.
std::vector<GameMonsterCtl*> GameplayCtl::Monsters() const {
  std::vector<GameMonsterCtl*> out;
  for (const auto& m : _monsters) {
    if (GameMonsterCtl* monster = m.Get()) out.push_back(monster);
  }
  return out;
}

void GameplayCtl::RemoveMonster(const GameMonsterCtl* monster) {
  // Entries whose monster has been destroyed are swept out as well, so the size read afterwards
  // counts live monsters: from A, a destroyed one and B, removing B leaves 1.
  std::erase_if(_monsters, [monster](const engine::Weak<GameMonsterCtl>& m) { return !m || m.Get() == monster; });
}

engine::Vec3 GameplayCtl::BossCamPosition(engine::Vec3 boss, engine::Vec3 player) {
  engine::Vec3 d = player - boss;
  // One point for both: no direction between them, so the camera takes a fixed one rather than a NaN.
  d = d.Length() > 1e-4f ? d.Normalized() : engine::Vec3{0.f, 0.f, 1.f};
  return engine::Vec3{0.f, 5.f, 0.f} - d * 2.f;
}

void GameplayCtl::LookAtBoss() {
  GameMonsterCtl* boss = nullptr;
  for (GameMonsterCtl* m : Monsters()) {
    if (m->IsBoss()) {
      boss = m;
      break;
    }
  }
  if (!boss) return;
  GamePlayerCtl* player = _player.Get();
  engine::GameObject* cam = Context::Instance().BossCam.Get();
  if (cam) {
    // Without a player both points passed on are the boss's own, and BossCamPosition then falls
    // back to its fixed direction.
    const engine::Vec3 at = player ? player->GetTransform().Position() : boss->GetTransform().Position();
    cam->GetTransform().SetPosition(BossCamPosition(boss->GetTransform().Position(), at));
    cam->SetActive(true);
    if (auto* rig = cam->GetComponent<engine::VirtualCamera>()) {
      rig->SetFollow(&boss->GetTransform());
      rig->SetLookAt(&boss->GetTransform());
    }
  }
  if (GameplayUICtl* hud = Hud()) hud->HideGameplayTip();
  CloseControl(true);
  engine::Weak<GameplayCtl> self(this);
  auto handBack = [self] {
    GameplayCtl* c = self.Get();
    if (!c) return;
    c->_isStopControl = false;
    if (GameplayUICtl* h = Hud()) h->ShowGameplayTip();
    // The camera is looked up again, as the one found before the wait may no longer exist.
    if (engine::GameObject* cam = Context::Instance().BossCam.Get()) cam->SetActive(false);
  };
  if (Scheduler::HasSceneInstance()) {
    Scheduler::Instance().AddTimeout(this, C_BOSS_SHOW_SECONDS, handBack);
  } else {
    // Stands in when no scene has a Scheduler, so the hand-back still comes after the same 2
    // seconds.
    engine::Tween::DelayedCall(this, C_BOSS_SHOW_SECONDS, handBack);
  }
}

bool GameplayCtl::HasMonsterFoundPlayer() const {
  for (const auto& m : _monsters) {
    if (GameMonsterCtl* monster = m.Get(); monster && monster->FoundTarget()) return true;
  }
  return false;
}

// An event added here must also be put in kEvents, the list UnregisterEvents walks. A listener
// left out of it would stay on the bus after the controller is destroyed, and the next
// notification would call into a dangling this.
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
  EventManager::AddListener(GameEvent::GameplayMonsterDelete, this,
                            [this](const EventParams& p) { OnMonsterDelete(p); });
  EventManager::AddListener(GameEvent::GameplayMonsterAlert, this, [this](const EventParams& p) { OnMonsterAlert(p); });
  EventManager::AddListener(GameEvent::GameplayDashTime, this, [this](const EventParams&) { OnDashTime(); });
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

// The flag and the joystick's visibility are separate: with false the moves are blocked while the
// joystick stays on the screen. OpenControl mirrors this.
void GameplayCtl::CloseControl(bool isHideUI) {
  _isStopControl = true;
  if (!isHideUI) return;
  if (GameplayJoystick* joystick = Context::Instance().UIJoystick.Get()) joystick->Hide();
}

void GameplayCtl::StopAllActors() {
  for (GameMonsterCtl* m : Monsters()) m->Stop();
  if (GamePlayerCtl* player = _player.Get()) player->Stop();
}

void GameplayCtl::OnGameStart() {
  OpenControl(true);
  if (GameplayUICtl* hud = Hud()) hud->HideGameplayTip();
}

void GameplayCtl::OnJoystickMove(engine::Vec2 pos) {
  GamePlayerCtl* player = _player.Get();
  if (!player || player->IsDead() || _isStopControl) return;
  // The stick's y becomes the world's z, since the ground plane is x and z. The target is a point
  // _speed times the stick's offset away from the player: a stick at (0, 1) aims _speed units
  // along +z. It is worked out anew from the current position on each move.
  _dir = {pos.x, 0.f, pos.y};
  engine::Vec3 destination = player->GetTransform().Position() + _dir * _speed;
  GameplayJoystick* joystick = Context::Instance().UIJoystick.Get();
  // A stick held inside its ring sneaks and one pulled outside sprints; with no joystick object
  // the quieter way is taken.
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
  // Not gated by _isStopControl, so a finger lifted after control was closed still stops the
  // player.
  if (GamePlayerCtl* player = _player.Get()) player->StopMove();
}

void GameplayCtl::LateUpdate() {
  GamePlayerCtl* player = _player.Get();
  if (!player) return;
  // One monster that has found the player is enough to end sneaking. The check runs each frame, so
  // sneaking taken up again during a chase is ended again.
  if (player->IsSneaking() && HasMonsterFoundPlayer()) player->CloseSneak();
  // OnEnterPortal only raises the flag and stops everyone; the entry waits here until the player
  // no longer moves.
  if (!_isEnteringPortal || player->IsMoving()) return;
  // Cleared before the call, so that later frames do not start the entry a second time.
  _isEnteringPortal = false;
  // These callbacks capture nothing and end in a static method, so they do not depend on this
  // controller still being there when they run.
  player->EnterPortal([] {
    GameTransition* transition = Context::Instance().UIGameTransition.Get();
    if (!transition) {
      StartEnterNextLevel();
      return;
    }
    transition->Hide([] { StartEnterNextLevel(); });
  });
}

void GameplayCtl::OnMonsterDead(const EventParams& payload) {
  GameMonsterCtl* dead = payload.Object<GameMonsterCtl>();
  if (_monsters.empty() || !dead) return;
  // One death pays once: a report for a monster this map no longer counts changes nothing.
  const bool counted = std::any_of(_monsters.begin(), _monsters.end(),
                                   [dead](const engine::Weak<GameMonsterCtl>& m) { return m.Get() == dead; });
  if (!counted) return;
  ++_kills;
  GamePlayerCtl* player = _player.Get();
  // The coins need the positions of both the player and the dead monster; without a player the
  // kill is counted but nothing is paid.
  if (player) Context::Instance().EmissionCoins(player->GetTransform(), dead->GetTransform(), dead->Reward());
  if (player) player->KilledMonster();
  // Has to come before the HUD count and the loop below: still in the list, the dead monster would
  // be counted as left and, at distance 0 from itself, could be sent to look at its own body.
  RemoveMonster(dead);
  if (GameplayUICtl* hud = Hud()) hud->UpdateMonsterNum(static_cast<int>(_monsters.size()));
  // A boss's death ends the map even with other monsters alive, and returns before any of them is
  // told of the body. With a HUD the move on is left to the completed screen; without one it
  // starts here.
  if (dead->IsBoss()) {
    ReportEnd("boss");
    CloseControl(true);
    StopAllActors();
    if (GameplayUICtl* hud = Hud()) {
      hud->ShowMissionCompleted();
    } else {
      StartEnterNextLevel();
    }
    return;
  }
  // Each monster notices a death within its own alertness.
  const engine::Vec3 at = dead->GetTransform().Position();
  for (GameMonsterCtl* m : Monsters()) {
    if (m->FoundTarget()) continue;
    // The range is the listener's, not the dead monster's: at distance 5, a monster with alertness
    // 6 goes to look and one with 4 does not. A distance equal to the range counts.
    if (engine::Vec3::Distance(m->GetTransform().Position(), at) <= m->AlertnessRange()) m->CheckBody(dead);
  }
}

void GameplayCtl::OnMonsterAlert(const EventParams& payload) {
  const MonsterAlertData* data = payload.Get<MonsterAlertData>();
  GameMonsterCtl* sender = data ? data->Sender.Get() : nullptr;
  if (!sender) return;
  // An alert carries as far as the sender's own range.
  const engine::Vec3 from = sender->GetTransform().Position();
  const float range = sender->AlertRange();
  for (GameMonsterCtl* m : Monsters()) {
    // Monsters that already have a target are left to it, and the sender does not alert itself.
    if (m == sender || m->FoundTarget()) continue;
    if (engine::Vec3::Distance(m->GetTransform().Position(), from) <= range) m->AlertFollowTarget(data->Target.Get());
  }
}

void GameplayCtl::OnMonsterDelete(const EventParams& payload) {
  // Takes the monster off the list without coins or a kill, unlike a death. If it had died before,
  // it is already gone from the list and nothing changes.
  if (GameMonsterCtl* m = payload.Object<GameMonsterCtl>()) RemoveMonster(m);
}

void GameplayCtl::OnDashTime() {
  // Set on each monster singly and not on the player. A monster that joins the map during these
  // 1.5 seconds is not slowed.
  for (GameMonsterCtl* m : Monsters()) m->SetTimeScale(C_DASH_MONSTER_TIME_SCALE, C_DASH_MONSTER_SECONDS);
}

void GameplayCtl::OnPlayerDead(const EventParams&) {
  // Writes nothing if a portal or a boss's death has already been reported; the steps below still
  // run.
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

// Has to run before EnterNextLevel, where OpenNextLevel changes the level ids read here: a later
// call would put the result under the next map. Without a player record or a level config those
// fields keep their defaults, and the report is still written.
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
  // Measured in game time, so slow motion and a stopped clock shorten it: a map begun at 12 and
  // ended at 95.5 reports 83.5.
  e.Seconds = engine::Time::Now() - _startTime;
  SubLevelReport::Instance().Write(e);
}

void GameplayCtl::StartEnterNextLevel() {
  if (!Main::HasSceneInstance()) {
    Log::Error("GameplayCtl: no Main to move on to the next sub-level");
    return;
  }
  // Started on Main and not on this controller, which goes with its map, while the task has to
  // last through the loading of the next one.
  Main::Instance().StartTask(EnterNextLevel());
}

engine::Task GameplayCtl::EnterNextLevel() {
  // Sent before the level ids change, so listeners such as the replay recorder drop what they hold
  // of the old map first. It goes out even when the missing record below stops the move.
  EventManager::Notify(GameEvent::GameplaySwitchLevel);
  auto& player = DataCtl::Instance().Player;
  if (!player) {
    Log::Error("GameplayCtl: no player record to move on with");
    co_return;
  }
  // Read before OpenNextLevel, which changes the same record; the comparison further down needs
  // the old value.
  const int32_t oldLevel = player->LastLevelId;
  LevelManager::Instance().OpenNextLevel();
  const bool exists = ConfigCtl::Instance().FindLevelConfig(player->LastLevelId, player->LastSubLevelId) != nullptr;
  DataCtl& data = DataCtl::Instance();
  // A failed save is logged and the move goes on, so the player is not left on a finished map. An
  // exception skips the saves that follow it: if the progress row fails, neither the position nor
  // the skills are written here.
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
  // With 5 as the highest level: staying on level 3 loads its next sub-level, going from 3 to 4
  // takes the last branch, and going from 5 to 6 is past the end and shows the pass screen.
  if (player->LastLevelId == oldLevel) {
    co_await Context::Instance().LoadNextLevel(true);
  } else if (player->LastLevelId > ConfigCtl::Instance().GetMaxLevelIndex()) {
    if (hud) {
      hud->ShowPass();
    } else {
      // With no HUD to show the pass screen, the play-through is completed directly.
      LevelManager::Instance().CompletePlayThrough();
    }
  } else {
    // This task loads no map on a new level; it shows the screen, resets the player and ends.
    if (hud) hud->ShowOpenNewLevel();
    Context::Instance().ResetPlayer();
  }
}

}  // namespace tolvek
