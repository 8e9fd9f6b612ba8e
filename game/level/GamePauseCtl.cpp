/*
 * Pauses and resumes the game by setting the time scale to 0 and pausing the audio under the Game
 * holder. App suspension, the pause call, the settings button and other panels all take the same
 * hold through Hold, and it ends in Release. Callers test _paused first, since holds do not nest.
 * While held, the KeepHeld task puts the scale back to 0 whenever other code changes it.
 */
#include "game/level/GamePauseCtl.h"

#include <exception>

#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/core/Log.h"
#include "game/core/Main.h"
#include "game/data/DataCtl.h"
#include "game/screens/GameSettingsPanel.h"
#include "game/screens/detail/PanelWidgets.h"

namespace tolvek {

namespace {
const char* EventName(engine::AppEvent e) {
  switch (e) {
    case engine::AppEvent::FocusLost:
      return "focus lost";
    case engine::AppEvent::Minimised:
      return "minimised";
    case engine::AppEvent::WillEnterBackground:
      return "background";
    case engine::AppEvent::QuitRequested:
      return "quit";
    default:
      return "app event";
  }
}

engine::AudioService* Audio() {
  return engine::Engine::HasCurrent() ? engine::Engine::Current().GetSystem<engine::AudioService>() : nullptr;
}
}  // namespace

// Uses the engine's lifecycle system if it has one and adds it otherwise, so the order in which
// systems are set up does not matter here.
void GamePauseCtl::Start() {
  engine::Engine& e = engine::Engine::Current();
  auto* lifecycle = e.GetSystem<engine::AppLifecycle>();
  if (!lifecycle) lifecycle = &e.AddSystem<engine::AppLifecycle>();
  lifecycle->OnEvent.Connect(this, [this](engine::AppEvent event) { OnAppEvent(event); });
  AddHudButton();
}

void GamePauseCtl::OnDestroy() {
  SceneSingleton<GamePauseCtl>::OnDestroy();
  // The clock and the sound must not stay held by a controller that is gone.
  if (_paused) Release();
}

void GamePauseCtl::AddHudButton() {
  engine::GameObject* hud = engine::GameObject::Find("Root/UIGameplay");
  if (!hud || hud->GetTransform().Find(C_HUD_BUTTON)) return;
  // Top right, under the top bar, away from where the joystick is held.
  engine::ui::Button* button =
      panel::MakeButton(*hud, C_HUD_BUTTON, "设置", {0, 0}, {170, 120}, {0.f, 0.f, 0.f, 0.45f}, 48);
  auto& rect = engine::ui::RectTransform::Of(button->GetGameObject());
  rect.SetAnchors({1, 1}, {1, 1});
  rect.SetAnchoredPosition({-115, -240});
  button->OnClick.AddListener(this, [this] { OpenSettings(); });
}

bool GamePauseCtl::InPlay() const {
  // Before the level is in, the clock runs the load sequence and the splash: stopping it would stall the start.
  return !Main::HasSceneInstance() || Main::Instance().IsLoaded();
}

void GamePauseCtl::OnAppEvent(engine::AppEvent event) {
  // Quitting only saves, without a pause or a panel, and does so even before the level is in, as
  // long as a player record exists.
  if (event == engine::AppEvent::QuitRequested) {
    if (DataCtl::Instance().Player) SaveNow(EventName(event));
    return;
  }
  if (!engine::AppLifecycle::IsSuspend(event) || !InPlay()) return;
  // Saved on every suspension, paused or not: a phone may end the app in the background without another word.
  const GamePausePanel::SaveState save = SaveForPause(EventName(event));
  if (!_paused) {
    Hold();
    _pausePanel = GamePausePanel::Open(save);
  } else if (GamePausePanel* panel = _pausePanel.Get()) {
    panel->SetSaveState(save);
  }
}

GamePausePanel::SaveState GamePauseCtl::SaveForPause(const std::string& why) {
  if (!DataCtl::Instance().Player) return GamePausePanel::SaveState::NotTried;
  return SaveNow(why) ? GamePausePanel::SaveState::Saved : GamePausePanel::SaveState::Failed;
}

// Tries twice in a row, logging each failure, and returns false only after both threw. Standard
// exceptions stop here, so a failed save does not keep the caller from pausing.
bool GamePauseCtl::SaveNow(const std::string& why) {
  for (int attempt = 1; attempt <= 2; ++attempt) {
    try {
      DataCtl::Instance().SaveGameData();
      Log::Info("GamePauseCtl: saved (" + why + ")");
      return true;
    } catch (const std::exception& e) {
      Log::Error("GamePauseCtl: the save on " + why + " failed (attempt " + std::to_string(attempt) +
                 " of 2): " + e.what());
    }
  }
  return false;
}

void GamePauseCtl::Pause() {
  if (_paused || !InPlay()) return;
  const GamePausePanel::SaveState save = SaveForPause("pause");
  Hold();
  _pausePanel = GamePausePanel::Open(save);
}

// Ends the pause whoever took it: both panels close and both origin flags are cleared, so a later
// ReleaseForPanel finds nothing to release.
void GamePauseCtl::Resume() {
  if (!_paused) return;
  if (GameSettingsPanel* s = _settingsPanel.Get()) s->Close();
  if (GamePausePanel* p = _pausePanel.Get()) p->Close();
  _settingsPanel = {};
  _pausePanel = {};
  _settingsFromHud = false;
  _heldForPanel = false;
  Release();
}

void GamePauseCtl::OpenSettings() {
  if (_settingsPanel.Get()) return;
  // Opened from the HUD, the settings take the hold themselves; opened during a pause, they reuse
  // the hold and hide the pause panel until CloseSettings shows it again.
  if (!_paused) {
    if (!InPlay()) return;
    _settingsFromHud = true;
    Hold();
  }
  if (GamePausePanel* p = _pausePanel.Get()) p->GetGameObject().SetActive(false);
  _settingsPanel = GameSettingsPanel::Open();
}

void GamePauseCtl::CloseSettings() {
  GameSettingsPanel* s = _settingsPanel.Get();
  if (!s) return;
  s->Close();
  _settingsPanel = {};
  if (_settingsFromHud && !_pausePanel.Get()) {
    Resume();
    return;
  }
  if (GamePausePanel* p = _pausePanel.Get()) p->GetGameObject().SetActive(true);
}

// Returns true only if this call took the hold; false means the game was already paused or not yet
// in play.
bool GamePauseCtl::HoldForPanel() {
  if (_paused || !InPlay()) return false;
  _heldForPanel = true;
  Hold();
  return true;
}

void GamePauseCtl::ReleaseForPanel() {
  if (!_heldForPanel) return;
  _heldForPanel = false;
  if (_paused && !_pausePanel.Get() && !_settingsPanel.Get()) Release();
}

void GamePauseCtl::Hold() {
  _paused = true;
  // Must be read before the scale is zeroed, or Release would restore 0 and the clock would stay
  // stopped.
  _keptTimeScale = engine::Time::TimeScale();
  engine::Time::SetTimeScale(0.f);
  if (engine::AudioService* audio = Audio()) audio->SetPaused(true, engine::AudioService::PauseHolder::Game);
  StartTask(KeepHeld(++_holdGeneration));
}

void GamePauseCtl::Release() {
  _paused = false;
  // Retires this hold's KeepHeld task. If Hold took generation 1, Release makes it 2 and a new
  // Hold in the same frame starts 3; the old task wakes with 1 and ends, leaving one loop running.
  ++_holdGeneration;
  if (engine::Engine::HasCurrent()) engine::Time::SetTimeScale(_keptTimeScale);
  if (engine::AudioService* audio = Audio()) audio->SetPaused(false, engine::AudioService::PauseHolder::Game);
}

engine::Task GamePauseCtl::KeepHeld(int generation) {
  // At the end of each paused frame, after every update: a scale set during the frame becomes the kept one, and
  // the next frame still runs at 0.
  while (_paused && generation == _holdGeneration) {
    co_await engine::EndOfFrame{};
    // Checked again because Release may have run during the wait; going on would zero the scale it
    // just restored.
    if (!_paused || generation != _holdGeneration) break;
    if (const float scale = engine::Time::TimeScale(); scale != 0.f) {
      // A scale of 0.5 set during the pause is kept here, so play resumes at 0.5 and not at the
      // earlier value.
      _keptTimeScale = scale;
      engine::Time::SetTimeScale(0.f);
    }
  }
}

}  // namespace tolvek
