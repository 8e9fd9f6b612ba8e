#pragma once

#include "engine/core/Object.h"
#include "game/core/UIObject.h"

namespace engine::ui {
class Button;
class CanvasGroup;
}  // namespace engine::ui

namespace tolvek {

class EventParams;

// After the player dies: revive through an advert, or restart the level. The exit button, live after 2 seconds,
// restarts the level too: closing the panel alone would leave a dead player on a stopped map. 回看 shows the last
// seconds before the death over the panel, which stays as it was underneath; it is hidden when nothing was recorded.
class GameMissionFailed : public UIObject {
 public:
  static constexpr const char* KEY = "p_mission_failed";

  engine::Weak<engine::ui::CanvasGroup> _tips;
  engine::Weak<engine::ui::Button> _btnExit;
  engine::Weak<engine::ui::Button> _btnReplay;

  void OnContinue();
  void OnRestart();
  void OnExit();
  void OnReplay();
  void OnAdCompleted(const EventParams& payload);

  void Start() override;

 private:
  void Close();

  bool _closed = false;
};

}  // namespace tolvek
