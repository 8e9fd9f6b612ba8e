#pragma once

#include <functional>

#include "game/core/EventParams.h"

namespace tolvek {

// One registration on the event bus: the callback a listener gives with its target.
struct Observer {
  using CallbackFn = std::function<void(const EventParams&)>;
};

}  // namespace tolvek
