#pragma once

#include "engine/core/Object.h"
#include "game/core/UIObject.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace tolvek {

// The step into a new level: the last sub-level of the old one, the first of the new one, the new level's boss and
// its reward. A level without sub-levels (or a first level with none before it) leaves the texts as laid out.
class GameOpenNewLevelUI : public UIObject {
 public:
  static constexpr const char* KEY = "p_open_newlevel";

  engine::Weak<engine::ui::Text> _textName;
  engine::Weak<engine::ui::Text> _textReward;
  engine::Weak<engine::ui::Text> _textPrev;
  engine::Weak<engine::ui::Text> _textNext;
  engine::Weak<engine::ui::Image> _imgHead;

  void OnGo();

  void Start() override;

 private:
  bool _closed = false;
};

}  // namespace tolvek
