#pragma once

#include <cstdint>
#include <memory>

#include "game/actors/GameActorAttr.h"
#include "game/core/Singleton.h"

namespace tolvek {

// The player's hit points and attack, one record for the whole run: the player's actor uses it as its BaseAttr,
// the save store writes it. Values are 64-bit throughout; a float product that does not fit is held at the range.
class GamePlayerAttr : public Singleton<GamePlayerAttr> {
 public:
  GameActorAttr& BaseAttr() { return *_attr; }
  const std::shared_ptr<GameActorAttr>& SharedBaseAttr() const { return _attr; }

  // The saved fight record when there is a usable one, else fresh values from the configuration.
  void Init();
  // Full health from the configuration's first player row and the owned innates.
  void LoadFromConfig();
  // What the current innates give at full health (the upgrade screen shows them).
  int64_t HP() const;
  int64_t ATK() const;
  // Health back to the maximum.
  void Reset();
  // The run is over: the saved fight record is cleared and the values come from the configuration again.
  void ResetAll();
  // A new maximum after an innate change, keeping the health fraction.
  void HPBoost();
  void ATKBoost();
  // How far a heal may take the hit points.
  enum class HealCap { None, MaxHP };
  // HP += floor(MaxHP × val), by default not capped at MaxHP. With HealCap::MaxHP it stops at the maximum, and
  // health already above it stays where it is (a heal never takes hit points away).
  void HPRecovery(float val, HealCap cap = HealCap::None);

 private:
  friend class Singleton<GamePlayerAttr>;
  GamePlayerAttr() : _attr(std::make_shared<GameActorAttr>()) {}

  std::shared_ptr<GameActorAttr> _attr;
};

}  // namespace tolvek
