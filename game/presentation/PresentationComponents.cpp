#include "game/presentation/PresentationComponents.h"

#include "engine/assets/ComponentRegistry.h"

namespace tolvek {

void RegisterPresentationComponents() {}

}  // namespace tolvek
