#include "game/core/CoreComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "game/core/Main.h"
#include "game/core/Scheduler.h"
#include "game/core/SplashCtl.h"
#include "game/data/SqlManager.h"

namespace tolvek {

void RegisterCoreComponents() {
  auto& registry = engine::ComponentRegistry::Global();
  registry.Register<Main>("Main")
      .Field("LoadingNode", &Main::LoadingNode)
      .Field("UITransition", &Main::UITransition)
      .Field("Joystick", &Main::Joystick)
      .Field("UIGameplay", &Main::UIGameplay)
      .Field("UIGameNextSkillList", &Main::UIGameNextSkillList)
      .Field("_bossCam", &Main::_bossCam)
      .Field("_sqlManager", &Main::_sqlManager);
  registry.Register<Scheduler>("Scheduler");
  registry.Register<SplashCtl>("SplashCtl").Field("ImgLogo", &SplashCtl::ImgLogo);
  // The main scene names its database component; the save store has no registration function of its own.
  registry.Register<SqlManager>("SqlManager");
}

}  // namespace tolvek
