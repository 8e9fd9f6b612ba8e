/*
 * Plays the opening of a chest model and reports who opened it. The player's contact starts a hop
 * of the closed lid, and its completion leads to ShowOpen, which plays the sound, swaps the models
 * and calls OnOpened.
 */
#include "game/monsters/GameEnvChestDisplay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/level/GameLayers.h"
#include "game/presentation/Audios.h"
#include "game/presentation/GameAudioManager.h"

namespace tolvek {

void GameEnvChestDisplay::OnTriggerEnter(engine::Collider& other) {
  if (_opened || !other.GetGameObject().CompareTag(GameLayers::TAG_PLAYER)) return;
  // Set before the hop, so another contact during its half second cannot start a second opening.
  _opened = true;
  if (auto* box = GetGameObject().GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  engine::Weak<engine::Transform> opener(&other.GetGameObject().GetTransform());
  engine::GameObject* closed = _closeDisplay.Get();
  // With no lid to animate, the chest opens at once.
  if (!closed) {
    ShowOpen(opener);
    return;
  }
  engine::Transform& lid = closed->GetTransform();
  engine::Weak<GameEnvChestDisplay> self(this);
  // The jump ends where it starts, so the lid hops in place.
  engine::Tween::Jump(lid, lid.Position(), C_HOP_POWER, 2, C_HOP_SECONDS).OnComplete([self, opener] {
    if (GameEnvChestDisplay* d = self.Get()) d->ShowOpen(opener);
  });
}

void GameEnvChestDisplay::ShowOpen(engine::Weak<engine::Transform> opener) {
  GameAudioManager::Instance().PlaySound(Audios::AU_OPEN_CHEST);
  if (engine::GameObject* open = _openDisplay.Get()) open->SetActive(true);
  if (engine::GameObject* closed = _closeDisplay.Get()) closed->SetActive(false);
  engine::Transform* who = opener.Get();
  // Must stay the last step, since the chest's handler destroys this object. An opener that
  // vanished during the hop gets no call.
  if (who && OnOpened) OnOpened(*who);
}

}  // namespace tolvek
