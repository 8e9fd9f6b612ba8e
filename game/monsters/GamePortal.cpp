/*
 * Turns a trigger contact by an object tagged as the player into a GameplayEnterPortal event that
 * carries this portal to the listeners.
 */
#include "game/monsters/GamePortal.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/core/EventManager.h"
#include "game/level/GameLayers.h"

namespace tolvek {

void GamePortal::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetGameObject().CompareTag(GameLayers::TAG_PLAYER)) return;
  EventManager::Notify(GameEvent::GameplayEnterPortal, this);
}

}  // namespace tolvek
