#pragma once

#include <string>
#include <vector>

namespace tolvek {

// The level flow's components: the iris overlay and the time master.
void RegisterLevelComponents();

// Component types the maps already name whose code has not landed. They load as engine::RawComponent keeping
// their fields; a real registration (before or after this call) wins. Remove a name here when its type lands.
void RegisterPendingComponents();
// The list RegisterPendingComponents works from.
const std::vector<std::string>& PendingComponentNames();

}  // namespace tolvek
