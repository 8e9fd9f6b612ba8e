#pragma once

#include <cstddef>
#include <vector>

#include "game/level/ReplaySnapshot.h"

namespace tolvek {

// The last few seconds of a map as a ring of snapshots, allocated once.
//
// It keeps what lies within C_SECONDS of game time of the newest snapshot. At most one snapshot per C_MIN_STEP of
// game time is taken, so slow motion or a fast display does not shorten the window; a snapshot pushed with `force`
// (the frame something happened) is always taken. Capacity covers the window at that rate with room for forced ones;
// past it the oldest goes first.
class ReplayBuffer {
 public:
  static constexpr double C_SECONDS = 5.0;
  static constexpr double C_MIN_STEP = 1.0 / 60.0;
  static constexpr size_t C_CAPACITY = 320;
  // The ring's whole memory: C_CAPACITY × sizeof(ReplaySnapshot).
  static constexpr size_t C_BYTES = C_CAPACITY * sizeof(ReplaySnapshot);

  ReplayBuffer();

  // False when it was not taken: too soon after the last one, or at the same or an earlier time.
  bool Push(const ReplaySnapshot& snapshot, bool force = false);
  void Clear();

  size_t Size() const { return _count; }
  bool Empty() const { return _count == 0; }
  // Oldest first; i < Size().
  const ReplaySnapshot& At(size_t i) const { return _ring[(_head + C_CAPACITY - _count + i) % C_CAPACITY]; }
  const ReplaySnapshot* Newest() const { return _count ? &At(_count - 1) : nullptr; }
  // Every kept snapshot, oldest first.
  std::vector<ReplaySnapshot> Window() const;
  // Whether writing has gone round the ring at least once since the last clear.
  bool Wrapped() const { return _wrapped; }

 private:
  std::vector<ReplaySnapshot> _ring;
  size_t _head = 0;  // where the next snapshot goes
  size_t _count = 0;
  bool _wrapped = false;
};

}  // namespace tolvek
