/*
 * Builds the pause overlay in code and forwards its two buttons to GamePauseCtl. Open creates the
 * root, adds the component and makes the status label before calling SetSaveState, which writes
 * into that label. Neither button closes the panel from here; that takes a call to Close.
 */
#include "game/screens/GamePausePanel.h"

#include "engine/core/GameObject.h"
#include "game/level/GamePauseCtl.h"
#include "game/screens/detail/PanelWidgets.h"

namespace tolvek {

namespace {
constexpr int C_SORT_ORDER = 20000;  // over the HUD and the game's screens; under the advert page and notices
}  // namespace

GamePausePanel* GamePausePanel::Open(SaveState save) {
  engine::GameObject* root = panel::Overlay(C_NAME, C_SORT_ORDER, {0.02f, 0.03f, 0.06f, 0.78f});
  panel::Label(*root, "Title", "暂停", 120, {0, 420}, {900, 180});
  auto* self = root->AddComponent<GamePausePanel>();
  self->_status = panel::Label(*root, "TextSave", "", 46, {0, 250}, {1000, 90});
  self->SetSaveState(save);
  panel::MakeButton(*root, "ButtonResume", "继续", {0, -180}, {620, 190}, {0.18f, 0.55f, 0.32f, 1.f}, 72)
      ->OnClick.AddListener(self, [] { GamePauseCtl::Instance().Resume(); });
  panel::MakeButton(*root, "ButtonSettings", "设置", {0, -430}, {620, 190}, {0.25f, 0.3f, 0.4f, 1.f}, 72)
      ->OnClick.AddListener(self, [] { GamePauseCtl::Instance().OpenSettings(); });
  return self;
}

void GamePausePanel::SetSaveState(SaveState save) {
  // NotTried gives an empty line. The text is also kept in the panel, so SaveText answers even if
  // the label is gone.
  _saveText = save == SaveState::Saved ? C_TEXT_SAVED : save == SaveState::Failed ? C_TEXT_SAVE_FAILED : "";
  if (engine::ui::Text* t = _status.Get()) {
    t->SetText(_saveText);
    // Red marks a failed save; NotTried shares the Saved colour, which an empty text never shows.
    t->SetColor(save == SaveState::Failed ? engine::Color{1.f, 0.45f, 0.4f, 1.f}
                                          : engine::Color{0.75f, 0.9f, 0.8f, 1.f});
  }
}

void GamePausePanel::Close() {
  // Hidden at once: the object itself goes at the end of the frame.
  GetGameObject().SetActive(false);
  engine::Destroy(&GetGameObject());
}

}  // namespace tolvek
