#pragma once

#include <cstdint>

namespace bench {

// Counts every global operator new of the bench program (this program replaces the global allocator with a
// counting one), so a benchmark can report how many heap allocations one iteration makes.
class AllocationCounter {
 public:
  AllocationCounter();
  // Allocations since construction or the last Restart.
  uint64_t Count() const;
  void Restart();

 private:
  uint64_t _start = 0;
};

}  // namespace bench
