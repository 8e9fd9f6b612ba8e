/*
 * Moves a coin towards its target and reports its end through one of two callbacks. SetTarget
 * enables the collider and starts the chase, LateUpdate moves the coin, and touching the player
 * calls OnPicked and destroys it. OnDestroy calls OnLost only if _picked is still false.
 */
#include "game/actors/GameCoin.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "game/level/GameLayers.h"

namespace tolvek {

engine::Transform* GameCoin::Target() const {
  engine::GameObject* go = _target.Get();
  return go ? &go->GetTransform() : nullptr;
}

void GameCoin::SetTarget(engine::Transform* target) {
  // Only the first non-null target enables the collider; clearing the target later stops the chase
  // but leaves the collider on.
  if (!_hadTarget && target) {
    if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(true);
    _hadTarget = true;
  }
  _target = target ? &target->GetGameObject() : nullptr;
}

void GameCoin::LateUpdate() {
  engine::Transform* target = Target();
  if (!target) return;
  float dt = engine::Time::DeltaTime();
  // The share of the remaining distance covered this frame: at speed 10 a 0.02 s frame covers 0.2
  // of it. A 0.15 s frame would give 1.5 and overshoot, hence the clamp.
  float t = std::clamp(dt * _speed, 0.f, 1.f);
  engine::Vec3 p = GetTransform().Position();
  GetTransform().SetPosition(p + (target->Position() + _offset - p) * t);
  _speed += 2.f * dt;
}

void GameCoin::OnTriggerEnter(engine::Collider& other) {
  if (_picked || !other.GetGameObject().CompareTag(GameLayers::TAG_PLAYER)) return;
  // Set before the callback and the destruction, so a second contact cannot pay again and
  // OnDestroy does not report the coin as lost.
  _picked = true;
  if (auto fn = OnPicked) fn();
  engine::Destroy(&GetGameObject());
}

void GameCoin::OnDestroy() {
  if (_picked) return;
  if (auto fn = OnLost) fn();
}

}  // namespace tolvek
