/*
 * Runs one jump from contact to landing: the player's position passes from the navigation agent to
 * a tween, and the tween's completion hands it back and reopens control. A missing landing point
 * or agent is logged and ends the contact before any of that is touched.
 */
#include "game/monsters/GameJumpPoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/core/EventManager.h"
#include "game/core/Log.h"
#include "game/level/GameLayers.h"

namespace tolvek {

void GameJumpPoint::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& jumper = other.GetGameObject();
  if (!jumper.CompareTag(GameLayers::TAG_PLAYER)) return;
  engine::Transform* landing = _jumpPoint.Get();
  engine::NavMeshAgent* agent = jumper.GetComponent<engine::NavMeshAgent>();
  if (!landing || !agent) {
    Log::Error("GameJumpPoint: " + GetGameObject().Name() +
               (landing ? " touched by a player without an agent" : " has no landing point"));
    return;
  }
  const engine::Vec3 to = landing->Position();
  agent->SetDestination(to);
  // The agent has to stop writing the position before the tween starts, or the two would compete
  // for the same transform.
  agent->UpdatePosition = false;
  EventManager::Notify(GameEvent::GameplayClosePlayerControl);
  engine::Weak<engine::NavMeshAgent> agentRef(agent);
  engine::Tween::Jump(jumper.GetTransform(), to, C_JUMP_POWER, 1, C_JUMP_SECONDS)
      .SetEase(engine::Ease::Linear)
      .OnComplete([agentRef, to] {
        if (engine::NavMeshAgent* a = agentRef.Get()) {
          a->UpdatePosition = true;
          a->Warp(to);
        }
        // Outside the check, so control comes back even when the agent is gone by landing.
        EventManager::Notify(GameEvent::GameplayOpenPlayerControl);
      });
  engine::Transform& pad = GetTransform();
  engine::Weak<engine::Transform> padRef(&pad);
  engine::Tween::Scale(pad, pad.LocalScale() * 2.f, 0.3f).SetEase(engine::Ease::OutBack).OnComplete([padRef] {
    if (engine::Transform* p = padRef.Get()) engine::Tween::Scale(*p, engine::Vec3::One(), 0.3f).SetDelay(2.f);
  });
}

}  // namespace tolvek
