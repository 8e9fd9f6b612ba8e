#pragma once

namespace engine {

// Registers "BoxCollider", "SphereCollider" and "CapsuleCollider" with their content fields.
void RegisterPhysicsComponents();

}  // namespace engine
