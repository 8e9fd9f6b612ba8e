/*
 * Puts a timed replay button on the HUD and opens the replay panel when it is tapped. Show builds
 * the button and arms two ways out, the tap and the timer, and both end in Hide, which removes the
 * button. The recorder is held weakly, so OnTap checks again that it and its clip are still there.
 */
#include "game/screens/GameReplayTip.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/level/GamePauseCtl.h"
#include "game/level/GameReplayRecorder.h"
#include "game/screens/GameReplayPanel.h"
#include "game/screens/detail/PanelWidgets.h"

namespace tolvek {

GameReplayTip* GameReplayTip::Show(GameReplayRecorder& recorder) {
  engine::GameObject* hud = engine::GameObject::Find("Root/UIGameplay");
  if (!hud) return nullptr;
  if (engine::Transform* old = hud->GetTransform().Find(C_NAME)) {
    if (auto* tip = old->GetGameObject().GetComponent<GameReplayTip>()) tip->Hide();
  }
  engine::ui::Button* button = panel::MakeButton(*hud, C_NAME, GameReplayPanel::C_TEXT_BUTTON, {0, 0}, {170, 110},
                                                 {0.85f, 0.42f, 0.12f, 0.85f}, 48);
  auto& rect = engine::ui::RectTransform::Of(button->GetGameObject());
  // Under the settings button, the ambush cooldown (down to -485) and the first-run tips (down to -570), clear of
  // where the joystick is held.
  rect.SetAnchors({1, 1}, {1, 1});
  rect.SetAnchoredPosition({-110, -640});
  auto* self = button->GetGameObject().AddComponent<GameReplayTip>();
  self->_recorder = &recorder;
  button->OnClick.AddListener(self, [self] { self->OnTap(); });
  // SetUpdate(true) runs the delay on real time, so it still ends while the game clock is stopped.
  engine::Tween::DelayedCall(self, C_SECONDS, [self] { self->Hide(); }).SetUpdate(true);
  return self;
}

void GameReplayTip::OnTap() {
  GameReplayRecorder* recorder = _recorder.Get();
  if (recorder && !recorder->SpottedClip().Empty()) {
    // With no pause controller in the scene held is false, and Instance is not called.
    const bool held = GamePauseCtl::HasSceneInstance() && GamePauseCtl::Instance().HoldForPanel();
    GameReplayPanel::Open(recorder->SpottedClip(), held);
  }
  Hide();
}

void GameReplayTip::Hide() {
  GetGameObject().SetActive(false);
  engine::Destroy(&GetGameObject());
}

}  // namespace tolvek
