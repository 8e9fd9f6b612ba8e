/*
 * Works out the player's hit points and attack by applying the current boosts to the first row of
 * the player table, and keeps the results in one shared record. Loading prefers the saved fight
 * record and falls back to the table. The boost and recovery methods change the shared record in
 * place and then send the attribute-changed event, while the loads and resets do not send it
 * themselves. HP() and ATK() recompute from the table and leave the record alone.
 */
#include "game/actors/GamePlayerAttr.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "game/actors/GameValueManager.h"
#include "game/actors/detail/Truncate.h"
#include "game/core/EventManager.h"
#include "game/core/Log.h"
#include "game/data/ConfigCtl.h"
#include "game/data/DataCtl.h"

namespace tolvek {

namespace {
struct Base {
  int64_t HP = 0;
  int64_t ATK = 0;
};

Base BaseValues() {
  const PlayerConfig* conf = ConfigCtl::Instance().FindPlayerConfig(0);
  if (!conf) {
    Log::Error("GamePlayerAttr: the player table has no first row; base HP and ATK are 0");
    return {};
  }
  return {conf->HP, conf->ATK};
}

// (1 + Percent) × base, then + Fixed; each part truncated toward zero into 64 bits.
int64_t Boosted(int64_t base, GameValueSource source, bool floorProduct) {
  // A base of 200 with 25 % and a fixed 5 gives 250, then 255. Flooring differs from plain
  // truncation only when the product is negative.
  float product = (1.f + GameValueManager::Percent(source)) * static_cast<float>(base);
  double p = floorProduct ? std::floor(static_cast<double>(product)) : static_cast<double>(product);
  return detail::SaturatingAdd(detail::TruncateToInt64(p),
                               detail::TruncateToInt64(static_cast<double>(GameValueManager::Fixed(source))));
}
}  // namespace

void GamePlayerAttr::Init() {
  DataCtl& data = DataCtl::Instance();
  // The record is filled in place, never replaced, because the player's actor holds the same
  // pointer.
  if (data.FightAttrData) _attr->From(&*data.FightAttrData);
  // A saved record without health left, or without a maximum, does not count as usable.
  if (_attr->HP <= 0 || _attr->MaxHP <= 0) LoadFromConfig();
}

void GamePlayerAttr::LoadFromConfig() {
  Base base = BaseValues();
  _attr->MaxHP = Boosted(base.HP, GameValueSource::BoostHp, false);
  _attr->HP = _attr->MaxHP;
  _attr->ATK = Boosted(base.ATK, GameValueSource::BoostAtk, false);
}

int64_t GamePlayerAttr::HP() const { return Boosted(BaseValues().HP, GameValueSource::BoostHp, false); }

int64_t GamePlayerAttr::ATK() const { return Boosted(BaseValues().ATK, GameValueSource::BoostAtk, false); }

void GamePlayerAttr::Reset() { _attr->HP = _attr->MaxHP; }

void GamePlayerAttr::ResetAll() {
  try {
    DataCtl::Instance().ClearFightAttrData();
  } catch (const std::exception& e) {
    // The in-memory record is cleared all the same, so the run starts over; the next start finds the old row
    // and its values, which is no worse than before the reset.
    Log::Error(std::string("GamePlayerAttr: clearing the saved fight attributes failed: ") + e.what());
    if (DataCtl::Instance().FightAttrData) DataCtl::Instance().FightAttrData->Reset();
  }
  // Zeros make Init fall through to the table unless a saved record still supplies positive
  // values.
  _attr->HP = 0;
  _attr->MaxHP = 0;
  Init();
}

void GamePlayerAttr::HPBoost() {
  int64_t oldHp = _attr->HP;
  int64_t oldMax = _attr->MaxHP;
  int64_t newMax = Boosted(BaseValues().HP, GameValueSource::BoostHp, true);
  _attr->MaxHP = newMax;
  if (oldMax > 0) {
    // At 50 of 100 a new maximum of 150 keeps the half and gives 75.
    float fraction = static_cast<float>(oldHp) / static_cast<float>(oldMax);
    _attr->HP = detail::TruncateToInt64(std::floor(static_cast<double>(fraction * static_cast<float>(newMax))));
  } else {
    // No fraction to keep: a record that never had a maximum starts full.
    _attr->HP = newMax;
  }
  EventManager::Notify(GameEvent::GameplayPlayerAttrChenged);
}

void GamePlayerAttr::ATKBoost() {
  _attr->ATK = Boosted(BaseValues().ATK, GameValueSource::BoostAtk, true);
  EventManager::Notify(GameEvent::GameplayPlayerAttrChenged);
}

void GamePlayerAttr::HPRecovery(float val, HealCap cap) {
  // A heal of 0.25 on a maximum of 102 is 25.5 and gives 25 points.
  double gain = std::floor(static_cast<double>(static_cast<float>(_attr->MaxHP) * val));
  const int64_t healed = detail::SaturatingAdd(_attr->HP, detail::TruncateToInt64(gain));
  if (cap == HealCap::None) {
    _attr->HP = healed;
  } else if (_attr->HP < _attr->MaxHP) {
    _attr->HP = std::min(_attr->MaxHP, healed);
  }
  EventManager::Notify(GameEvent::GameplayPlayerAttrChenged);
}

}  // namespace tolvek
