#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/core/UIObject.h"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace tolvek {

struct PlayerInnate;

// The innate-upgrade screen: gold buys one level of an innate drawn by weight, shown by a roulette over the grid.
// The game clock stands still while it is open, so everything of the screen runs on real time; the time scale comes
// back when the screen goes, however it goes. A purchase is saved at once: with the clock stopped the periodic save
// does not run, and a kill would otherwise keep the innate and give the gold back.
class GameUpgradePlayerAttr : public UIObject {
 public:
  static constexpr const char* KEY = "p_upgrade_player_attr";
  static constexpr const char* RESULT_KEY = "p_boost_innate_result";
  static constexpr int C_SKIP_COUNT = 8;

  engine::Weak<engine::Transform> _innateList;
  engine::Weak<engine::GameObject> _skillDescNode;
  engine::Weak<engine::ui::Button> _btnUpgrade;
  engine::Weak<engine::ui::Text> _textConsume;
  engine::Weak<engine::ui::Image> _imgSelected;
  engine::Weak<engine::ui::Text> _textUpgradeTitle;
  engine::Weak<engine::ui::Text> _textHp;
  engine::Weak<engine::ui::Text> _textAtk;
  engine::Weak<engine::ui::Text> _textUpgradeCount;

  void UpdateUpgradeStatus();
  void UpdateInnate();
  void UpdateHpAndAtk();
  void UpdateUpgradeCount();
  static bool IsAllFull();
  // Innates that can still go up, in ascending Probability.
  static std::vector<const PlayerInnate*> GetValidConfigs();
  // The innate a draw of r (0 <= r < the last valid bound) lands on, or null.
  static const PlayerInnate* Draw(const std::vector<const PlayerInnate*>& valid, int32_t r);
  void OnUpgrade();
  void SelectNext();
  void ShowSkillDesc(engine::Transform& target, const std::string& name, const std::string& desc);
  void UpdateSkillDesc(const std::string& name, const std::string& desc);
  void HideSkillDesc();
  void OnClose();

  bool IsPurchasing() const { return _purchasing; }
  int32_t LastSelect() const { return _lastSelect; }
  const PlayerInnate* SelectInnate() const { return _selectInnate; }

  void Start() override;
  void OnDestroy() override;

 private:
  void ApplyPurchase();
  engine::Transform* Cell(int index) const;

  int32_t _skipCount = 0;
  int32_t _lastSelect = -1;
  const PlayerInnate* _selectInnate = nullptr;
  bool _purchasing = false;
  bool _closed = false;
};

}  // namespace tolvek
