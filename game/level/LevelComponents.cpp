/*
 * Makes the level components known to the engine's registries under string names, so that they can
 * be looked up by text. Component types go to the component registry together with the fields that
 * can be set by name, and two HUD methods go to the UI action registry. Those strings are separate
 * from the C++ identifiers, so renaming a class or member in code does not rename its entry here.
 */
#include "game/level/LevelComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActionRegistry.h"
#include "game/level/GameFirstRunGuide.h"
#include "game/level/GameIrisCover.h"
#include "game/level/GamePauseCtl.h"
#include "game/level/GameTimeMaster.h"
#include "game/level/GameTransition.h"
#include "game/level/GameplayCtl.h"
#include "game/level/GameplayUICtl.h"

namespace tolvek {

void RegisterLevelComponents() {
  auto& registry = engine::ComponentRegistry::Global();
  registry.Register<GameTransition>("GameTransition")
      .Field("_mask", &GameTransition::_mask)
      .Field("_maxScale", &GameTransition::_maxScale);
  registry.Register<GameTimeMaster>("GameTimeMaster");
  registry.Register<GamePauseCtl>("GamePauseCtl");
  registry.Register<GameFirstRunGuide>("GameFirstRunGuide");
  // The field is private; GameplayCtl and GameplayUICtl each declare this function a friend so
  // that the member pointers can be formed here.
  registry.Register<GameplayCtl>("GameplayCtl").Field("_speed", &GameplayCtl::_speed);
  // The three progress node fields are template keys, instantiated once per sub-level, while the
  // others refer to live objects or widgets. The countdown tween is left out because it is
  // run-time state.
  registry.Register<GameplayUICtl>("GameplayUICtl")
      .Field("_imgStartTip", &GameplayUICtl::_imgStartTip)
      .Field("_progressNode", &GameplayUICtl::_progressNode)
      .Field("_progressSkillNode", &GameplayUICtl::_progressSkillNode)
      .Field("_progressBossNode", &GameplayUICtl::_progressBossNode)
      .Field("_progressInfo", &GameplayUICtl::_progressInfo)
      .Field("_textMonsterNum", &GameplayUICtl::_textMonsterNum)
      .Field("_textGold", &GameplayUICtl::_textGold)
      .Field("_imgClear", &GameplayUICtl::_imgClear)
      .Field("_imageStunnedCD", &GameplayUICtl::_imageStunnedCD)
      .Field("_textCountdown", &GameplayUICtl::_textCountdown)
      .Field("_boostAttrTip", &GameplayUICtl::_boostAttrTip)
      .Field("_textLevelName", &GameplayUICtl::_textLevelName)
      .Field("_textPassCount", &GameplayUICtl::_textPassCount);
  // Actions are keyed as class and method joined by a dot. Both methods take no arguments, so a
  // press needs to supply nothing but the HUD instance.
  auto& actions = engine::ui::UiActionRegistry::Global();
  actions.Register("GameplayUICtl.OnOpenUpgradePlayerAttr", &GameplayUICtl::OnOpenUpgradePlayerAttr);
  actions.Register("GameplayUICtl.ShowSkillList", &GameplayUICtl::ShowSkillList);
  registry.Register<GameIrisCover>("GameIrisCover")
      .Field("_mask", &GameIrisCover::_mask)
      .Field("_color", &GameIrisCover::_color);
}

}  // namespace tolvek
