#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimEventReceiver.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/core/UIObject.h"
#include "game/data/GameSkillType.h"
#include "game/screens/GameSelectSkill.h"

namespace engine {
class Animator;
class GameObject;
namespace ui {
class Button;
class CanvasGroup;
}  // namespace ui
}  // namespace engine

namespace tolvek {

class EventParams;

// The skill-selection screen: one free pick among the offer cells, then each other offer for an advert; the whole
// offer may be rerolled for an advert before the free pick. Every cell that shows an offer shows one that can still
// go up: a kind at its highest level is never offered, and a cell with nothing to offer is hidden, so no cell keeps
// the buttons of an earlier offer. When nothing at all can be offered the screen may be closed at once.
class GameSelectBuff : public UIObject, public engine::AnimEventReceiver {
 public:
  GameSelectBuff() {
    BindAnimationEvent("OnRerollCompleted", [this](const engine::AnimEventArg&) { OnRerollCompleted(); });
  }

  static constexpr const char* KEY = "p_select_buff";

  std::vector<engine::Weak<engine::GameObject>> _buffPlacements;
  engine::Weak<engine::ui::CanvasGroup> _textTip;
  engine::Weak<engine::ui::Button> _btnClose;
  std::vector<std::string> _backgrounds;  // sprite names: 0 ordinary skills, 1 Shadowstep and PhysicalStrengthBoost
  engine::Weak<engine::ui::CanvasGroup> _btnReroll;
  engine::Weak<engine::Animator> _animator;

  engine::Vec3 PlayerPos{};
  std::function<void()> OnClose;

  void RandomBuffs();
  void UpgradeSameTypeSkill(GameSkillType type);
  void NotifyUpdateAttr(const LevelSkill& skill);
  void OpenFreeButtons(engine::GameObject& selectTarget);
  void OpenCloseButton();
  void HideBtnReroll();
  void OnReroll();
  void OnRerollCompleted();
  void OnAdCompleted(const EventParams& payload);
  void OnAdSkipped(const EventParams& payload);
  // The close button's action.
  void Close();

  const std::vector<std::shared_ptr<GameSelectSkill>>& SelectSkills() const { return _selectSkills; }
  bool HasPendingAdPick() const { return _currentAdSelect != nullptr; }
  bool IsOpenAd() const { return _isOpenAd; }

  void Start() override;
  void OnDestroy() override;

 private:
  void FreePick(const std::shared_ptr<GameSelectSkill>& offer);
  void AdPick(const std::shared_ptr<GameSelectSkill>& offer);
  void Grant(const std::shared_ptr<GameSelectSkill>& offer);
  void SetCloseOpen();
  void Forget(const std::shared_ptr<GameSelectSkill>& offer);

  std::vector<std::shared_ptr<GameSelectSkill>> _selectSkills;
  std::shared_ptr<GameSelectSkill> _currentAdSelect;
  bool _isOpenAd = false;
  bool _closeOpening = false;
  bool _closed = false;
};

}  // namespace tolvek
