#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "engine/tween/Tween.h"
#include "game/core/UIObject.h"

namespace engine {
class Asset;
class GameObject;
class Transform;
namespace ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace tolvek {

struct LevelConfig;
struct PlayerInnate;

// The in-game HUD: gold and the upgrade hint, the level's progress nodes with its name and the play-through
// count, the monsters left, the ambush cooldown and the start tip. It is also where every screen opens: a
// screen's template is loaded by key and its copy placed last under the HUD's parent, so it draws on top.
class GameplayUICtl : public UIObject {
 public:
  static constexpr const char* P_MISSION_COMPLETED = "p_mission_completed";
  static constexpr const char* P_MISSION_FAILED = "p_mission_failed";
  static constexpr const char* P_SELECT_BUFF = "p_select_buff";
  static constexpr const char* P_OPEN_NEWLEVEL = "p_open_newlevel";
  static constexpr const char* P_PASS_GAME = "p_pass_game";
  static constexpr const char* P_BOOST_INNATE_RESULT = "p_boost_innate_result";
  static constexpr const char* P_UPGRADE_PLAYER_ATTR = "p_upgrade_player_attr";
  static constexpr const char* P_SKILL_LIST = "p_skill_list";
  static constexpr float C_NODE_SPACING = 64.f;  // reference pixels between the centres of two progress nodes

  void Start() override;

  void OnGoldChanged();
  void UpdateGold();
  void CheckBoostAttr();
  // Gold reaches the next innate's price; never past the last price of the table.
  bool HasNewBoostAttr() const;
  void UpdateMonsterNum(int num);
  void Init() { UpdateLevelProgress(true); }
  void RefreshUI();
  void UpdateLevelProgress(bool isInit);
  void ShowGameplayTip();
  void HideGameplayTip();
  void ShowGameplayControlGuide();
  void HideGameplayControlGuide();
  void OnStunnedCD(float seconds);
  void OnRefreshStunnedCD();
  void SkillIsReady();

  void ShowMissionCompleted();
  void ShowMissionFailed();
  void ShowSelectBuff(engine::Vec3 playerPos, std::function<void()> onClose);
  void ShowOpenNewLevel();
  // The end of a play-through: one more pass, back to level 1, saved at once, a fresh run, then the pass screen.
  void ShowPass();
  void ShowBoostInnateResult(const PlayerInnate& conf);
  void ShowUpgradePlayerAttr();
  void ShowSkillList();
  void OnOpenUpgradePlayerAttr();

  // Loads the template `name` and hands it to `onCompleted`; a template that does not load is logged and
  // `onMissing` runs instead, so a screen that is not there never leaves the game waiting on it.
  engine::Task LoadUI(std::string name, std::function<void(const std::string& key)> onCompleted,
                      std::function<void()> onMissing);

  float StartTipAlpha() const;
  bool IsCountingDown() const { return _ambushCountdown.IsActive(); }

 private:
  friend void RegisterLevelComponents();

  // The screen's copy, last under the HUD's parent; then `then` with it.
  void OpenScreen(const char* key, std::function<void(engine::GameObject&)> then, std::function<void()> onMissing);
  void ClearProgress();

  engine::Weak<engine::ui::CanvasGroup> _imgStartTip;
  std::string _progressNode;
  std::string _progressSkillNode;
  std::string _progressBossNode;
  engine::Weak<engine::GameObject> _progressInfo;
  engine::Weak<engine::ui::Text> _textMonsterNum;
  engine::Weak<engine::ui::Text> _textGold;
  engine::Weak<engine::GameObject> _imgClear;
  engine::Weak<engine::ui::Image> _imageStunnedCD;
  engine::Weak<engine::ui::Text> _textCountdown;
  engine::Weak<engine::GameObject> _boostAttrTip;
  engine::Weak<engine::ui::Text> _textLevelName;
  engine::Weak<engine::ui::Text> _textPassCount;
  engine::Tween _ambushCountdown;
};

}  // namespace tolvek
