#include "game/level/LevelComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/level/GameIrisCover.h"
#include "game/level/GamePauseCtl.h"
#include "game/level/GameTimeMaster.h"
#include "game/level/GameTransition.h"
#include "game/level/GameplayCtl.h"

namespace tolvek {

void RegisterLevelComponents() {
  auto& registry = engine::ComponentRegistry::Global();
  registry.Register<GameTransition>("GameTransition")
      .Field("_mask", &GameTransition::_mask)
      .Field("_maxScale", &GameTransition::_maxScale);
  registry.Register<GameTimeMaster>("GameTimeMaster");
  registry.Register<GamePauseCtl>("GamePauseCtl");
  registry.Register<GameplayCtl>("GameplayCtl").Field("_speed", &GameplayCtl::_speed);
  registry.Register<GameIrisCover>("GameIrisCover")
      .Field("_mask", &GameIrisCover::_mask)
      .Field("_color", &GameIrisCover::_color);
}

const std::vector<std::string>& PendingComponentNames() {
  // clang-format off
  static const std::vector<std::string> names = {
      // Map objects.
      "GameMonsterCtl", "GamePortal", "GameJumpPoint", "GameDynamicWall",
      "GameSkillPoint", "GameEnvBuff", "GameEnvChest", "GameEnvChestDisplay",
      // Named by the actor and prop model templates.
      "GameMonsterDisplay", "FieldOfView", "GameArrowEmitter",
      "GameFireballEmitter",
  };
  // clang-format on
  return names;
}

void RegisterPendingComponents() {
  auto& registry = engine::ComponentRegistry::Global();
  for (const std::string& name : PendingComponentNames()) registry.RegisterRaw(name);
}

}  // namespace tolvek
