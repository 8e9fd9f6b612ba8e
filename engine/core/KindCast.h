#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

namespace detail {

// What a KindCast to one type found for one concrete class: whether it is one, and where that part sits in it.
struct KindEntry {
  const std::type_info* kind = nullptr;
  std::ptrdiff_t offset = 0;
  bool isT = false;
};

// An open-addressed table of KindEntry by type_info address, kept at most half full.
class KindTable {
 public:
  const KindEntry* Find(const std::type_info* kind) const {
    if (_slots.empty()) return nullptr;
    for (size_t i = Slot(kind);; i = (i + 1) & (_slots.size() - 1)) {
      const KindEntry& e = _slots[i];
      if (e.kind == kind) return &e;
      if (!e.kind) return nullptr;
    }
  }
  void Add(const KindEntry& entry) {
    if ((_count + 1) * 2 > _slots.size()) Grow();
    Place(entry);
    ++_count;
  }

 private:
  size_t Slot(const std::type_info* kind) const {
    const uint64_t h = (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(kind)) >> 3) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & (_slots.size() - 1);
  }
  void Place(const KindEntry& entry) {
    size_t i = Slot(entry.kind);
    while (_slots[i].kind) i = (i + 1) & (_slots.size() - 1);
    _slots[i] = entry;
  }
  void Grow() {
    std::vector<KindEntry> old = std::move(_slots);
    _slots.assign(old.empty() ? 32 : old.size() * 2, KindEntry{});
    for (const KindEntry& e : old) {
      if (e.kind) Place(e);
    }
  }

  std::vector<KindEntry> _slots;
  size_t _count = 0;
};

}  // namespace detail

// dynamic_cast<T*> for the engine's lookups by type (GetComponent, FindObjectsOfType, GetSystem), with the answer
// remembered per T and concrete class. A dynamic_cast walks the class chain comparing type names, and the lookups
// run over every component many times a frame. A complete object of one class always has the same layout, so
// where its T part sits is the same for every object of that class. A class is known by the address of its
// type_info: should one class have two, it is only remembered twice.
template <class T, class Base>
T* KindCast(Base* p) {
  static_assert(std::is_polymorphic_v<Base>, "KindCast needs a polymorphic base");
  if (!p) return nullptr;
  using Byte = std::conditional_t<std::is_const_v<Base>, const char, char>;
  static thread_local detail::KindTable table;
  const std::type_info* kind = &typeid(*p);
  if (const detail::KindEntry* e = table.Find(kind)) {
    return e->isT ? reinterpret_cast<T*>(reinterpret_cast<Byte*>(p) + e->offset) : nullptr;
  }
  T* t = dynamic_cast<T*>(p);
  const std::ptrdiff_t offset = t ? reinterpret_cast<Byte*>(t) - reinterpret_cast<Byte*>(p) : 0;
  table.Add({kind, offset, t != nullptr});
  return t;
}

}  // namespace engine
