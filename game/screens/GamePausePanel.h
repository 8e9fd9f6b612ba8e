#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Text;
}

namespace tolvek {

// The pause panel over the game: "暂停", whether the progress was saved, and 继续 / 设置 as two large buttons low on
// the screen where one thumb reaches. It only shows; GamePauseCtl decides when it opens and what the buttons do.
class GamePausePanel : public engine::Component {
 public:
  static constexpr const char* C_NAME = "GamePausePanel";
  static constexpr const char* C_TEXT_SAVED = "进度已保存";
  static constexpr const char* C_TEXT_SAVE_FAILED = "保存失败！当前进度没有保存";

  enum class SaveState { NotTried, Saved, Failed };

  // Builds the panel over everything but notices and adverts.
  static GamePausePanel* Open(SaveState save);
  void SetSaveState(SaveState save);
  const std::string& SaveText() const { return _saveText; }
  void Close();

 private:
  engine::Weak<engine::ui::Text> _status;
  std::string _saveText;
};

}  // namespace tolvek
