#pragma once

#include <memory>
#include <vector>

#include "engine/ui/ScrollList.h"
#include "game/actors/GameNextSkillItemData.h"

namespace tolvek {

class EventParams;
class GameSkill;

// The next-skill strip on the in-game screen: one slot per trigger-skill kind, owned skills filled in from the last
// slot, the one that fires next centred and marked, fired ones greyed until the ambush is ready again. Its scroll
// list moves freely so that the end slots can be centred.
class GameNextSkillRect : public engine::ui::ScrollList<GameNextSkillItemData, GameNextSkillContext> {
 public:
  static constexpr float C_CELL_SIZE = 82.f;

  float _scrollTime = 0.3f;

  GameNextSkillRect() {
    CellSize = C_CELL_SIZE;
    MovementType = Movement::Unrestricted;
  }

  void Init();
  void GetDefaultDatas();
  void InitSkills();
  void Selecte();
  void ScrollToFirst();
  void OnUsedSkill(const EventParams& payload);
  void OnBoostSkill(const EventParams& payload);
  void OnRefreshSkillCompleted(const EventParams& payload);

  int SelectedIndex() const { return Context.SelectedIndex; }
  const std::vector<std::shared_ptr<GameSkill>>& AllSkill() const { return _allSkill; }

  void Start() override;
  void OnDestroy() override;

 private:
  std::vector<std::shared_ptr<GameSkill>> _allSkill;
};

}  // namespace tolvek
