#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Lets a range-for walk a list of Component pointers as T pointers without copying it. The range
// and its iterators read the list itself, so it must outlive them.
class Component;

// The components of one class in an engine's enabled list, as that class.
template <class T>
class EnabledRange {
 public:
  explicit EnabledRange(const std::vector<Component*>& items) : _items(items) {}
  class Iterator {
   public:
    explicit Iterator(std::vector<Component*>::const_iterator at) : _at(at) {}
    // The cast is unchecked, so the list must hold nothing but T objects; Engine::Enabled picks it
    // by T's key.
    T* operator*() const { return static_cast<T*>(*_at); }
    Iterator& operator++() {
      ++_at;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return _at != other._at; }

   private:
    std::vector<Component*>::const_iterator _at;
  };
  Iterator begin() const { return Iterator(_items.begin()); }
  Iterator end() const { return Iterator(_items.end()); }
  size_t size() const { return _items.size(); }
  bool empty() const { return _items.empty(); }

 private:
  const std::vector<Component*>& _items;
};

}  // namespace engine
