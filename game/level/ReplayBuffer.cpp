#include "game/level/ReplayBuffer.h"

namespace tolvek {

namespace {
// Frame times are floats summed into a double: a frame due exactly at the step may land a hair short of it.
constexpr double kSlack = 1e-6;
}  // namespace

ReplayBuffer::ReplayBuffer() : _ring(C_CAPACITY) {}

bool ReplayBuffer::Push(const ReplaySnapshot& snapshot, bool force) {
  if (const ReplaySnapshot* last = Newest()) {
    const double since = snapshot.Time - last->Time;
    if (since < 0.0 || (since <= 0.0 && snapshot.Frame == last->Frame)) return false;
    if (!force && since < C_MIN_STEP - kSlack) return false;
  }
  _ring[_head] = snapshot;
  _head = (_head + 1) % C_CAPACITY;
  if (_head == 0) _wrapped = true;
  if (_count < C_CAPACITY) ++_count;
  // Drop what fell out of the window behind the newest.
  while (_count > 1 && At(0).Time < snapshot.Time - C_SECONDS - kSlack) --_count;
  return true;
}

void ReplayBuffer::Clear() {
  _head = 0;
  _count = 0;
  _wrapped = false;
}

std::vector<ReplaySnapshot> ReplayBuffer::Window() const {
  std::vector<ReplaySnapshot> out;
  out.reserve(_count);
  for (size_t i = 0; i < _count; ++i) out.push_back(At(i));
  return out;
}

}  // namespace tolvek
