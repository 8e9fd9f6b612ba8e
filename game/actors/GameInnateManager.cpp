/*
 * Tracks whether the player's revive is armed or spent, and builds buffs from owned innates.
 * CheckAthanasy reads ownership from the player's data, UsedAthanasy disarms the revive, and
 * ResetAthanasy makes it available again.
 */
#include "game/actors/GameInnateManager.h"

#include "game/actors/GameBuff.h"
#include "game/data/ConfigCtl.h"
#include "game/data/DataCtl.h"

namespace tolvek {

void GameInnateManager::CheckAthanasy() {
  // Once spent, owning the innate must not arm the revive again.
  if (_isUsedAthanasy) return;
  HasAthanasy = DataCtl::Instance().FindInnate(static_cast<int32_t>(GameValueSource::Athanasy)).has_value();
}

void GameInnateManager::ResetAthanasy() {
  // Cleared first, or CheckAthanasy would return early.
  _isUsedAthanasy = false;
  CheckAthanasy();
}

void GameInnateManager::UsedAthanasy() {
  HasAthanasy = false;
  _isUsedAthanasy = true;
}

std::shared_ptr<GameBuff> GameInnateManager::GetBuff(GameValueSource source) const {
  for (const Innate& innate : DataCtl::Instance().Innates) {
    if (innate.Id != static_cast<int32_t>(source)) continue;
    const PlayerInnate* conf = ConfigCtl::Instance().FindInnateConfig(innate.Id);
    // An entry without a configured buff does not end the search; a later one with the same id may
    // still match.
    if (!conf || !conf->Buff) continue;
    // The value for this level is written to a copy, so the shared configuration keeps its own.
    LevelBuff copy = conf->Buff->Clone();
    copy.Value = conf->GetValue(innate.Level);
    return GameBuff::Create(std::move(copy));
  }
  return nullptr;
}

}  // namespace tolvek
