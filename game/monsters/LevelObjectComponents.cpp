/*
 * Fills the global component registry so that content can name the map's objects by type. Each
 * string is the key content uses and each member pointer the place its value goes, so a member can
 * be renamed freely while its string stays, but a changed string needs the content changed with
 * it.
 */
#include "game/monsters/LevelObjectComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/monsters/GameDynamicWall.h"
#include "game/monsters/GameEnvBuff.h"
#include "game/monsters/GameEnvChest.h"
#include "game/monsters/GameEnvChestDisplay.h"
#include "game/monsters/GameJumpPoint.h"
#include "game/monsters/GamePortal.h"
#include "game/monsters/GameSkillPoint.h"

namespace tolvek {

void RegisterLevelObjectComponents() {
  auto& registry = engine::ComponentRegistry::Global();
  // A type registered without a Field call takes no values from content here.
  registry.Register<GamePortal>("GamePortal");
  registry.Register<GameJumpPoint>("GameJumpPoint").Field("_jumpPoint", &GameJumpPoint::_jumpPoint);
  registry.Register<GameDynamicWall>("GameDynamicWall");
  registry.Register<GameSkillPoint>("GameSkillPoint");
  registry.Register<GameEnvBuff>("GameEnvBuff")
      .Field("_buffType", &GameEnvBuff::_buffType)
      .Field("_buffPercent", &GameEnvBuff::_buffPercent);
  registry.Register<GameEnvChest>("GameEnvChest").Field("_effect", &GameEnvChest::_effect);
  registry.Register<GameEnvChestDisplay>("GameEnvChestDisplay")
      .Field("_closeDisplay", &GameEnvChestDisplay::_closeDisplay)
      .Field("_openDisplay", &GameEnvChestDisplay::_openDisplay);
}

}  // namespace tolvek
