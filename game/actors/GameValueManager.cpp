/*
 * Finds what an owned innate gives, or 0 when its configuration is absent or has another value
 * type.
 */
#include "game/actors/GameValueManager.h"

#include "game/data/ConfigCtl.h"
#include "game/data/DataCtl.h"

namespace tolvek {

float GameValueManager::GetInnateValue(ValueType vType, GameValueSource innateType) {
  for (const Innate& innate : DataCtl::Instance().Innates) {
    if (innate.Id != static_cast<int32_t>(innateType)) continue;
    const PlayerInnate* conf = ConfigCtl::Instance().FindInnateConfig(innate.Id);
    if (conf && conf->vType == vType) return conf->GetValue(innate.Level);
    // Ends the search: a later innate with the same id is not tried.
    return 0.f;
  }
  return 0.f;
}

}  // namespace tolvek
