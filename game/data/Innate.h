#pragma once

#include <cstdint>

#include "game/data/DBTableMapping.h"

namespace tolvek {

struct PlayerInnate;

// One innate the player owns. Its key is the innate's configuration id, not one the store assigns.
struct Innate {
  int32_t Id = 0;
  int32_t Level = 0;  // from 1

  // A newly owned innate: that innate's id at level 1.
  static Innate Create(const PlayerInnate& playerInnate);

  static const DBTableMapping<Innate>& Mapping();
};

}  // namespace tolvek
