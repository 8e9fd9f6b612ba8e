#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// The current engine's world, remembered between queries: a cone sweep asks hundreds of times a frame, and looking
// the system up each time costs more than a ray. A world that goes clears it (Physics::Forget).
struct Remembered {
  const Engine* engine = nullptr;
  PhysicsWorld* world = nullptr;
};
Remembered gRemembered;

PhysicsWorld* CurrentWorld() {
  if (!Engine::HasCurrent()) return nullptr;
  Engine& engine = Engine::Current();
  if (gRemembered.engine == &engine && gRemembered.world) return gRemembered.world;
  PhysicsWorld* world = engine.GetSystem<PhysicsWorld>();
  if (world) gRemembered = {&engine, world};
  return world;
}
}  // namespace

void Physics::Forget(const PhysicsWorld* world) {
  if (gRemembered.world == world) gRemembered = {};
}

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
