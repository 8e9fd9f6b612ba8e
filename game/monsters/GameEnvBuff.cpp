#include "game/monsters/GameEnvBuff.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/actors/GamePlayerAttr.h"
#include "game/actors/detail/Truncate.h"
#include "game/core/EventManager.h"
#include "game/level/GameLayers.h"

namespace tolvek {

void GameEnvBuff::OnTriggerEnter(engine::Collider& other) {
  if (_taken || !other.GetGameObject().CompareTag(GameLayers::TAG_PLAYER)) return;
  _taken = true;
  // The share is content; out of 0 to 1 it would hurt or heal past a full bar in one touch.
  const float p = std::clamp(_buffPercent, 0.f, 1.f);
  if (_buffType == GameEnvBuffEffect::HPRecovery) {
    // Capped: the player's bar never shows more than full.
    GamePlayerAttr::Instance().HPRecovery(p, GamePlayerAttr::HealCap::MaxHP);
  } else {
    GameActorAttr& attr = GamePlayerAttr::Instance().BaseAttr();
    attr.ATK = detail::SaturatingAdd(
        attr.ATK, detail::TruncateToInt64(std::floor(static_cast<double>(attr.ATK) * static_cast<double>(p))));
    EventManager::Notify(GameEvent::GameplayPlayerAttrChenged);
  }
  engine::Destroy(&GetGameObject());
}

}  // namespace tolvek
