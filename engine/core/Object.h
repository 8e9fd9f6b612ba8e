#pragma once

#include <memory>

namespace engine {

// Base of everything a weak handle may point at (objects, components). The shared flag outlives the object, so a
// handle taken before destruction reads as empty afterwards instead of dangling.
class Object {
 public:
  Object() : _alive(std::make_shared<bool>(true)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { *_alive = false; }

  const std::shared_ptr<bool>& AliveFlag() const { return _alive; }

 private:
  std::shared_ptr<bool> _alive;
};

// A weak reference to an Object-derived T: empty once T is destroyed.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  Weak(T* ptr) : _ptr(ptr) {
    if (ptr) _alive = static_cast<const Object*>(ptr)->AliveFlag();
  }
  template <class U>
  Weak(const Weak<U>& other) : Weak(static_cast<T*>(other.Get())) {}

  T* Get() const { return _alive && *_alive ? _ptr : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Weak& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() {
    _ptr = nullptr;
    _alive.reset();
  }

 private:
  T* _ptr = nullptr;
  std::shared_ptr<bool> _alive;
};

}  // namespace engine
