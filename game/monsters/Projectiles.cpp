/*
 * Launches and steers the homing projectiles. An emitter's Attack spawns a template, then hands
 * target and damage to the projectile component on it. From then on LateUpdate moves the
 * projectile toward the target through Home, and OnTriggerEnter delivers the damage once the
 * target itself is touched, after which the projectile is destroyed. The target is held weakly, so
 * it may vanish during the flight.
 */
#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/actors/GameActor.h"
#include "game/monsters/GameArrow.h"
#include "game/monsters/GameArrowEmitter.h"
#include "game/monsters/GameFireball.h"
#include "game/monsters/GameFireballEmitter.h"
#include "game/presentation/GameAudioManager.h"

namespace tolvek {

namespace {
// One homing step: a fixed stride toward the aim point, never shortened near it, then face it.
void Home(engine::Transform& t, GameActor* target, engine::Vec3 offset, float speed) {
  // The target has to be non-null; both callers test it first. With speed 10 and a fixed step of
  // 0.02 s, each call moves 0.2 units, whatever the length of the frame.
  engine::Vec3 aim = target->GetTransform().Position() + offset;
  engine::Vec3 dir = (aim - t.Position()).Normalized();
  t.SetPosition(t.Position() + dir * (speed * engine::Time::FixedDeltaTime()));
  engine::Vec3 look = aim - t.Position();
  // On top of the aim point there is no direction to face, so within about 1e-6 units the old
  // rotation stays.
  if (look.SqrLength() > 1e-12f) t.SetRotation(engine::Quat::LookRotation(look.Normalized()));
}

bool IsTargetObject(engine::Collider& other, GameActor* target) {
  // Compares object identity, not tags: other actors, walls and even a collider on a child object
  // of the target do not count as a hit.
  return target && &other.GetGameObject() == &target->GetGameObject();
}
}  // namespace

engine::GameObject* GameEmitter::Spawn(const std::string& key) {
  engine::Transform& self = GetTransform();
  engine::GameObject* go = engine::AssetStore::Current().Instantiate(key, &self);
  if (!go) return nullptr;
  engine::Transform& t = go->GetTransform();
  // Read before the detach, which can rewrite local values. Set as world rotation below, it gives
  // the projectile the template's own heading, whichever way the emitter is turned.
  engine::Quat rotation = t.LocalRotation();
  // Made under the emitter and then set free, it becomes a root of the emitter's scene: the map's, so a map unload
  // takes it along.
  t.SetParent(nullptr, true);
  t.SetPosition(self.Position());
  t.SetRotation(rotation);
  return go;
}

void GameArrowEmitter::Attack(GameActor* target, GameActorDamage damage) {
  engine::GameObject* go = Spawn(_arrow);
  if (GameArrow* arrow = go ? go->GetComponent<GameArrow>() : nullptr) arrow->Attack(target, damage);
}

void GameFireballEmitter::Attack(GameActor* target, GameActorDamage damage) {
  engine::GameObject* go = Spawn(_fireball);
  if (GameFireball* ball = go ? go->GetComponent<GameFireball>() : nullptr) ball->Attack(target, damage);
}

void GameArrow::Attack(GameActor* target, GameActorDamage damage) {
  _target = target;
  _damage = damage;
}

void GameArrow::Start() { GameAudioManager::Instance().PlaySound("gongjian"); }

void GameArrow::LateUpdate() {
  if (GameActor* target = _target.Get()) Home(GetTransform(), target, _offset, _speed);
}

void GameArrow::OnTriggerEnter(engine::Collider& other) {
  GameActor* target = _target.Get();
  if (!IsTargetObject(other, target)) return;
  target->Hurt(_damage);
  engine::Destroy(&GetGameObject());
}

void GameFireball::Attack(GameActor* target, GameActorDamage damage) {
  _target = target;
  _damage = damage;
}

void GameFireball::Start() { GameAudioManager::Instance().PlaySound("huoqiu"); }

void GameFireball::LateUpdate() {
  if (GameActor* target = _target.Get()) Home(GetTransform(), target, _offset, _speed);
}

void GameFireball::OnTriggerEnter(engine::Collider& other) {
  GameActor* target = _target.Get();
  if (!IsTargetObject(other, target)) return;
  target->Hurt(_damage);
  // Destruction need not take effect at once; with the target cleared, a further contact fails
  // IsTargetObject and cannot hurt a second time.
  _target = nullptr;
  engine::Transform& self = GetTransform();
  if (engine::GameObject* boom = engine::AssetStore::Current().Instantiate(_explosion, &self)) {
    engine::Transform& t = boom->GetTransform();
    engine::Quat rotation = t.LocalRotation();
    // Set free from the ball, which is destroyed below and would otherwise take the explosion with
    // it.
    t.SetParent(nullptr, true);
    t.SetPosition(self.Position());
    t.SetRotation(rotation);
    t.SetLocalScale(engine::Vec3::One() * C_EXPLOSION_SCALE);
    // The delay lets the effect play before it is removed.
    engine::Destroy(boom, C_EXPLOSION_LIFE);
  }
  GameAudioManager::Instance().PlaySound("huoqiu_jizhong");
  engine::Destroy(&GetGameObject());
}

}  // namespace tolvek
