#pragma once

#include <iterator>
#include <utility>

namespace engine::detail {

// A stable sort for the short lists a frame sorts (cameras, canvases, effects, emitters): an insertion sort, which
// unlike std::stable_sort takes no buffer from the heap.
template <class It, class Less>
void StableSortSmall(It first, It last, Less less) {
  if (first == last) return;
  for (It i = std::next(first); i != last; ++i) {
    for (It k = i; k != first && less(*k, *std::prev(k)); --k) std::iter_swap(k, std::prev(k));
  }
}

}  // namespace engine::detail
