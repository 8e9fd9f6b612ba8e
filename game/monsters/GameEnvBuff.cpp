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
  GameActorAttr& attr = GamePlayerAttr::Instance().BaseAttr();
  const double p = std::clamp(static_cast<double>(_buffPercent), 0.0, 1.0);
  if (_buffType == GameEnvBuffEffect::HPRecovery) {
    const int64_t gain = detail::TruncateToInt64(std::floor(static_cast<double>(attr.MaxHP) * p));
    attr.HP = std::min(attr.MaxHP, detail::SaturatingAdd(attr.HP, gain));
  } else {
    attr.ATK = detail::SaturatingAdd(attr.ATK, detail::TruncateToInt64(std::floor(static_cast<double>(attr.ATK) * p)));
  }
  EventManager::Notify(GameEvent::GameplayPlayerAttrChenged);
  engine::Destroy(&GetGameObject());
}

}  // namespace tolvek
