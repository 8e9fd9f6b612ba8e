#pragma once

#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace tolvek {

class ListEx {
 public:
  // Fisher-Yates in place, drawing from the engine's seeded generator so a run with the same seed replays the
  // same offers. A list of fewer than two entries draws nothing.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    size_t n = list.size();
    while (n > 1) {
      const size_t k = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(n)));
      --n;
      std::swap(list[k], list[n]);
    }
  }
};

}  // namespace tolvek
