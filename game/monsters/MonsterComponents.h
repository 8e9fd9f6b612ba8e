#pragma once

namespace tolvek {

// The monsters' component types and their content fields: controller, model tuning, cones, marks, bars and
// projectiles. Replaces any stand-in registered for them.
void RegisterMonsterComponents();

}  // namespace tolvek
