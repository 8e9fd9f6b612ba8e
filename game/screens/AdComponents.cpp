/*
 * Registers the advert button, built on the entry named Button, and the test page under the names
 * content uses.
 */
#include "game/screens/AdComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/screens/ADButton.h"
#include "game/screens/ADTestPage.h"

namespace tolvek {

void RegisterAdComponents() {
  auto& registry = engine::ComponentRegistry::Global();
  registry.Register<ADButton>("ADButton").Inherit("Button").Field("_adPlacementId", &ADButton::_adPlacementId);
  registry.Register<ADTestPage>("ADTestPage");
}

}  // namespace tolvek
