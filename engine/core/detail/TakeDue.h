#pragma once

#include <cstdint>
#include <vector>

namespace engine::detail {

// Removes and returns the requests asked for before `frame`, in the order they were asked. Loads complete on a
// later frame than the one that asked, and requests made while the returned ones run wait for the next poll.
template <class Request>
std::vector<Request> TakeDue(std::vector<Request>& pending, int64_t frame) {
  std::vector<Request> due;
  for (auto it = pending.begin(); it != pending.end();) {
    if (it->askedFrame < frame) {
      due.push_back(std::move(*it));
      it = pending.erase(it);
    } else {
      ++it;
    }
  }
  return due;
}

}  // namespace engine::detail
