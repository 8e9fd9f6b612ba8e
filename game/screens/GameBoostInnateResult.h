#pragma once

#include <string>

#include "engine/anim/AnimEventReceiver.h"
#include "engine/core/Object.h"
#include "game/core/UIObject.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace tolvek {

struct PlayerInnate;

// The pop-up over the innate-upgrade screen that shows the innate just raised, its value before and now.
class GameBoostInnateResult : public UIObject, public engine::AnimEventReceiver {
 public:
  static constexpr const char* KEY = "p_boost_innate_result";

  GameBoostInnateResult() {
    BindAnimationEvent("OnAnimFinished", [this](const engine::AnimEventArg&) { OnAnimFinished(); });
  }

  engine::Weak<engine::ui::Text> _textTip;
  engine::Weak<engine::ui::Text> _textPrev;
  engine::Weak<engine::ui::Text> _textCur;
  engine::Weak<engine::ui::Image> _imgInnateBg;
  engine::Weak<engine::ui::Image> _imgInnateIcon;
  engine::Weak<engine::ui::Text> _textName;
  engine::Weak<engine::ui::Text> _textDesc;
  engine::Weak<engine::GameObject> _arrow;
  engine::Weak<engine::ui::Text> _textLevel;

  void Init(const PlayerInnate& conf);
  void OnAnimFinished();
  void OnClose();
  bool CanClose() const { return _canClose; }

  // "+12" or, for a percent innate, "+15%".
  static std::string ValueText(const PlayerInnate& conf, int32_t level);

  void Awake() override;

 private:
  bool _canClose = false;
};

}  // namespace tolvek
