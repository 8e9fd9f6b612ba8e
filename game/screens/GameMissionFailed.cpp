/*
 * Turns the choices on the defeat panel into level changes. Start subscribes to the advert event
 * and arms the delayed exit button. A finished revive advert or a restart passes its level work to
 * the scene transition and then closes the panel, while asking for an advert or opening the replay
 * leaves it up. _closed is the shared latch: once one path has closed the panel, a late click or
 * advert result does nothing.
 */
#include "game/screens/GameMissionFailed.h"

#include <functional>

#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/actors/GamePlayerAttr.h"
#include "game/core/Vibration.h"
#include "game/level/Context.h"
#include "game/level/GameReplayRecorder.h"
#include "game/level/GameTransition.h"
#include "game/level/LevelManager.h"
#include "game/presentation/GameAudioManager.h"
#include "game/screens/AdManager.h"
#include "game/screens/AdResult.h"
#include "game/screens/GameReplayPanel.h"

namespace tolvek {

namespace {

// The work after the cover runs when the panel is long gone: it touches only singletons.
void AfterCover(std::function<void()> fn) {
  // With no transition to cover the screen the work runs at once, inside the caller, so the level
  // still changes.
  if (GameTransition* transition = Context::Instance().UIGameTransition.Get()) {
    transition->Hide(std::move(fn));
  } else {
    fn();
  }
}

}  // namespace

void GameMissionFailed::Start() {
  GameAudioManager::Instance().PlaySound("youxijieshu");
  On(GameEvent::AdSomeoneCompleted, [this](const EventParams& p) { OnAdCompleted(p); });
  if (engine::ui::CanvasGroup* tips = _tips.Get()) tips->Alpha = 0.f;
  if (engine::ui::Button* exit = _btnExit.Get()) exit->Interactable = false;
  if (engine::ui::Button* replay = _btnReplay.Get()) {
    const GameReplayRecorder* recorder = GameReplayRecorder::Current();
    replay->GetGameObject().SetActive(recorder && !recorder->LatestClip().Empty());
  }
  engine::Tween::DelayedCall(this, 2.f, [this] {
    if (engine::ui::CanvasGroup* tips = _tips.Get()) tips->Alpha = 1.f;
    if (engine::ui::Button* exit = _btnExit.Get()) exit->Interactable = true;
  });
}

void GameMissionFailed::OnContinue() {
  if (_closed) return;
  AdManager::Instance().ShowAd(AdManager::AD_PLAYER_RESUSCITATE_ID);
  Vibration::Vibrate();
}

void GameMissionFailed::OnAdCompleted(const EventParams& payload) {
  const AdResult* result = payload.Get<AdResult>();
  // The event is raised for any advert, so the payload must carry result code 0 and the revive
  // placement before the player is brought back.
  if (!result || result->resultCode != 0 || result->plancement.Name != AdManager::AD_PLAYER_RESUSCITATE_ID) return;
  if (_closed) return;
  AfterCover([] {
    GamePlayerAttr::Instance().Reset();
    LevelManager::Instance().ReloadLevel();
  });
  Close();
}

void GameMissionFailed::OnRestart() {
  if (_closed) return;
  AfterCover([] {
    Context& ctx = Context::Instance();
    ctx.IsRestart = true;
    ctx.ResetPlayer();
    LevelManager::Instance().ResetLevel();
  });
  Close();
  Vibration::Vibrate();
}

void GameMissionFailed::OnExit() {
  engine::ui::Button* exit = _btnExit.Get();
  // The flag that greys the button is checked again here, so a call within the first 2 seconds
  // does nothing. A missing button does not block the exit.
  if (exit && !exit->Interactable) return;
  OnRestart();
}

void GameMissionFailed::OnReplay() {
  if (_closed || GameReplayPanel::Find()) return;
  const GameReplayRecorder* recorder = GameReplayRecorder::Current();
  if (!recorder || recorder->LatestClip().Empty()) return;
  // The game is over behind this panel: nothing to hold.
  GameReplayPanel::Open(recorder->LatestClip(), false);
}

void GameMissionFailed::Close() {
  if (_closed) return;
  _closed = true;
  Off(GameEvent::AdSomeoneCompleted);
  Context::Instance().IsResuscitate = true;
  Destroy();
}

}  // namespace tolvek
