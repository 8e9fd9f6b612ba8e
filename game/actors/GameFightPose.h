#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/core/UIObject.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace tolvek {

// The stealth indicator: sneaking (icon "youxi_79", the ring turning), counting down to sneaking (the dial drains
// with whole seconds), or the fight pose (icon "youxi_80", two pulses). Driven by the player's stealth events only.
class GameFightPose : public UIObject {
 public:
  static constexpr const char* C_ICON_SNEAKING = "youxi_79";
  static constexpr const char* C_ICON_FIGHTING = "youxi_80";

  void Start() override;

  void ShowFightPose();
  void HideFightPose();
  void StartCountdown(float sec);
  void StopCountdown();

  bool IsFighting() const { return _isFighting; }
  bool IsCountingDown() const { return _countdownTween.IsActive(); }

 private:
  friend void RegisterActorComponents();

  void SetIcon(const char* name);
  void SetRing(bool shown);
  void SetText(const std::string& text);

  engine::Weak<engine::ui::Image> _imgIcon;
  engine::Weak<engine::ui::Image> _imgCircle;
  engine::Weak<engine::ui::Image> _imgEff1;
  engine::Weak<engine::ui::Image> _imgEff2;
  engine::Weak<engine::ui::Image> _imgCD;
  engine::Weak<engine::ui::Text> _textCountdown;
  engine::Tween _countdownTween;
  bool _isFighting = false;
};

}  // namespace tolvek
