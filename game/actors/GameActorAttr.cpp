/*
 * Fills a combat record from saved data and derives the health fraction from it.
 */
#include "game/actors/GameActorAttr.h"

#include "game/data/FightAttrData.h"

namespace tolvek {

float GameActorAttr::GetNormalHPPercent() const {
  if (MaxHP <= 0) return 0.f;
  // Both sides are converted first, since integer division would turn 30 / 120 into 0 instead of
  // 0.25. The result is not clamped.
  return static_cast<float>(HP) / static_cast<float>(MaxHP);
}

void GameActorAttr::From(const FightAttrData* data) {
  if (!data) return;
  HP = data->Hp;
  ATK = data->Atk;
  MaxHP = data->MaxHp;
}

}  // namespace tolvek
