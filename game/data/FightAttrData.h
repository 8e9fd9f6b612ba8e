#pragma once

#include <cstdint>

#include "game/data/DBTableMapping.h"

namespace tolvek {

// The player's fight attributes of the run in progress. Hp or MaxHp of 0 or less means no run is in progress and
// the attributes come from the configuration instead.
struct FightAttrData {
  int32_t Id = 0;
  int64_t Atk = 0;
  int64_t Hp = 0;
  int64_t MaxHp = 0;

  void Reset() {
    Atk = 0;
    Hp = 0;
    MaxHp = 0;
  }

  // Copies an actor's attributes (anything with HP, ATK and MaxHP, i.e. GameActorAttr).
  template <class Attr>
  void UpdateFrom(const Attr& attr) {
    Hp = attr.HP;
    Atk = attr.ATK;
    MaxHp = attr.MaxHP;
  }

  static const DBTableMapping<FightAttrData>& Mapping();
};

}  // namespace tolvek
