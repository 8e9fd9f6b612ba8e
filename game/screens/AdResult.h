#pragma once

#include <cstdint>

#include "game/screens/AdPlacement.h"

namespace tolvek {

// The payload of the advert events (AdSomeoneReady, AdSomeoneCompleted, AdSomeoneSkipped). The placement travels by
// value, so a listener may keep the result as long as it likes. Listeners ignore a result whose code is not 0.
struct AdResult {
  AdPlacement plancement{""};
  int32_t resultCode = 0;
};

}  // namespace tolvek
