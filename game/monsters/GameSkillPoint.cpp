/*
 * Links the player's contact with the skill offer through events. The contact closes player
 * control and asks the HUD for the offer; the listener added in Start opens control again on
 * GameplaySelectBuffCompleted and stays until OnDestroy removes it.
 */
#include "game/monsters/GameSkillPoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "game/core/EventManager.h"
#include "game/core/Log.h"
#include "game/level/Context.h"
#include "game/level/GameLayers.h"
#include "game/level/GameplayUICtl.h"

namespace tolvek {

void GameSkillPoint::Start() {
  // The handler captures nothing and answers every completed selection, whoever offered it; "this"
  // serves as the key for RemoveListener.
  EventManager::AddListener(GameEvent::GameplaySelectBuffCompleted, this,
                            [](const EventParams&) { EventManager::Notify(GameEvent::GameplayOpenPlayerControl); });
}

void GameSkillPoint::OnDestroy() { EventManager::RemoveListener(GameEvent::GameplaySelectBuffCompleted, this); }

void GameSkillPoint::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetGameObject().CompareTag(GameLayers::TAG_PLAYER)) return;
  // Switched off before the offer opens, so stepping out and back in cannot raise a second one.
  if (auto* box = GetGameObject().GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  EventManager::Notify(GameEvent::GameplayClosePlayerControl);
  engine::GameObject* hudObject = Context::Instance().UIGameplay.Get();
  GameplayUICtl* hud = hudObject ? hudObject->GetComponent<GameplayUICtl>() : nullptr;
  if (!hud) {
    // No screen can offer the skills: control must not stay closed waiting for a selection that never comes.
    Log::Error("GameSkillPoint: no HUD to offer the skills; control opens again");
    EventManager::Notify(GameEvent::GameplayOpenPlayerControl);
    return;
  }
  hud->ShowSelectBuff(other.GetGameObject().GetTransform().Position(), nullptr);
}

}  // namespace tolvek
