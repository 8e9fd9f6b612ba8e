#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "game/core/UIObject.h"

namespace engine::ui {
class Text;
}

namespace tolvek {

class EventParams;

// After a boss falls: the sub-level's gold, multiplied when the player watches the advert. The reward is credited
// exactly once, when the panel closes, by whichever path closes it.
class GameMissionCompleted : public UIObject {
 public:
  static constexpr const char* KEY = "p_mission_completed";
  static constexpr float C_CONTINUE_DELAY = 2.f;

  engine::Weak<engine::ui::Text> _textTip;
  engine::Weak<engine::ui::Text> _textGold;
  engine::Weak<engine::ui::Text> _textMultiple;

  void OnAdGain();
  void OnClickContinue();
  void OnAdCompleted(const EventParams& payload);

  bool IsSelected() const { return _isSelected; }
  int32_t Reward() const { return _reward; }

  void Start() override;

 private:
  void Close();

  bool _isSelected = false;
  bool _closed = false;
  int32_t _reward = 0;
  int32_t _adMultiple = 1;
};

}  // namespace tolvek
