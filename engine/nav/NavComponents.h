#pragma once

namespace engine {

// Registers "NavMeshSurface", "NavMeshAgent" and "NavMeshObstacle" with their content fields.
void RegisterNavComponents();

}  // namespace engine
