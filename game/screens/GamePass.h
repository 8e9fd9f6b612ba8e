#pragma once

#include "engine/core/Object.h"
#include "game/core/UIObject.h"

namespace engine::ui {
class Text;
}

namespace tolvek {

// The end of a play-through: which one the player is on now, and the way back to level 1.
class GamePass : public UIObject {
 public:
  static constexpr const char* KEY = "p_pass_game";

  engine::Weak<engine::ui::Text> _textPassCount;

  void OnRestart();
  static std::string PassText(int32_t passCount);

  void Start() override;

 private:
  bool _closed = false;
};

}  // namespace tolvek
