#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
PhysicsWorld* CurrentWorld() { return Engine::HasCurrent() ? Engine::Current().GetSystem<PhysicsWorld>() : nullptr; }
}  // namespace

Transform* RaycastHit::HitTransform() const { return HitCollider ? &HitCollider->GetTransform() : nullptr; }

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
  PhysicsWorld* world = CurrentWorld();
  return world ? world->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit* hit,
                      QueryTriggerInteraction triggers) {
  PhysicsWorld* world = CurrentWorld();
  return world && world->Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* world = CurrentWorld()) world->SyncTransforms();
}

}  // namespace engine
