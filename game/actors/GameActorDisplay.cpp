/*
 * Finds the model's material and blood effect and keeps weak references to both. The effect is
 * looked up once in Awake, so ShowBlood does nothing before that; the material is looked up on the
 * first request.
 */
#include "game/actors/GameActorDisplay.h"

#include "engine/core/GameObject.h"
#include "engine/render/model/SkinnedMeshRenderer.h"

namespace tolvek {

void GameActorDisplay::Awake() {
  if (engine::Transform* blood = GetTransform().Find("p_blood")) _blood = &blood->GetGameObject();
}

engine::Material* GameActorDisplay::Material() {
  if (!_materialLooked) {
    // Set even when the search finds nothing, so a model without a renderer is searched only once.
    _materialLooked = true;
    _material = GetGameObject().GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
  }
  engine::SkinnedMeshRenderer* renderer = _material.Get();
  return renderer ? &renderer->GetMaterial() : nullptr;
}

void GameActorDisplay::ShowBlood() {
  engine::GameObject* blood = _blood.Get();
  if (!blood) return;
  // Switching off first matters: activating an object that is already active would not restart its
  // effect.
  blood->SetActive(false);
  blood->SetActive(true);
}

}  // namespace tolvek
