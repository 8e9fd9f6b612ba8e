#pragma once

namespace tolvek {

// The level flow's components: the iris overlay and the time master.
void RegisterLevelComponents();

}  // namespace tolvek
