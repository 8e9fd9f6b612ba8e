/*
 * Replaces the program's global operator new and delete with versions over malloc and free that
 * add to one shared atomic total. An AllocationCounter holds just a starting value and reports the
 * difference, so several can be in use at once. Allocations from all threads are included.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Relaxed: the benchmarks read it from the thread that allocates; other threads only add to it.
std::atomic<uint64_t> gAllocations{0};

void* Allocate(std::size_t size, std::size_t align) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would be mistaken for running out of memory below.
  if (size == 0) size = 1;
  // aligned_alloc wants a size that is a multiple of the alignment, so 100 bytes at 64 become 163
  // / 64 * 64 = 128. malloc already meets ordinary alignments.
  void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (size + align - 1) / align * align)
                                              : std::malloc(size);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size, alignof(std::max_align_t)); }
void* operator new[](std::size_t size) { return Allocate(size, alignof(std::max_align_t)); }
void* operator new(std::size_t size, std::align_val_t a) { return Allocate(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return Allocate(size, static_cast<std::size_t>(a)); }
// An exception leaving a noexcept function would end the program, so bad_alloc becomes the null
// that nothrow callers test for.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size, alignof(std::max_align_t));
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size, alignof(std::max_align_t));
  } catch (...) {
    return nullptr;
  }
}
// One free serves all the delete forms, because it accepts memory from both malloc and
// aligned_alloc; size and alignment are not needed.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace bench {

AllocationCounter::AllocationCounter() { Restart(); }

uint64_t AllocationCounter::Count() const { return gAllocations.load(std::memory_order_relaxed) - _start; }

// Moves this counter's start and leaves the total alone, so other counters keep their counts.
void AllocationCounter::Restart() { _start = gAllocations.load(std::memory_order_relaxed); }

}  // namespace bench
