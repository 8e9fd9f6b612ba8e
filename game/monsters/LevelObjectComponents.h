#pragma once

namespace tolvek {

// Registers the map's interactive objects (portal, jump pad, moving wall, skill shrine, pickup, chest) with their
// content fields.
void RegisterLevelObjectComponents();

}  // namespace tolvek
