#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

// Lifetime in the engine, in short:
// - Scenes own their objects, objects own their components; everything else names an object, component or scene
//   by handle (Weak<T>): a slot index plus the slot's generation. Freeing an object bumps its slot's generation, so
//   every handle to it reads as empty, and a reused slot never answers an old handle.
// - Destroy marks; the engine frees at its end-of-frame flush (Engine::FlushDestroyed), after OnDisable/OnDestroy
//   and after cancelling what the dying thing owns.
// - Callbacks (tasks, tweens, timers, signals, UI events, bus listeners) carry their owner's handle and are
//   dropped, never called, once the owner is gone.

namespace engine {

class Object;
class Transform;
class GameObject;

// Identity of a live Object. Index 0 is never used, so a default id is empty.
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;

  auto operator<=>(const ObjectId&) const = default;
  explicit operator bool() const { return index != 0; }
};

namespace detail {
// Every Object of the process has a slot here from construction to destruction. Objects exist without an engine
// (components built by tests, the game's stand-in singletons), so the table belongs to no engine.
class ObjectSlots {
 public:
  static ObjectSlots& Get();

  ObjectId Add(Object* object);
  void Remove(ObjectId id);
  Object* Find(ObjectId id) const {
    if (id.index >= _slots.size()) return nullptr;
    const Slot& s = _slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
  }
  size_t LiveCount() const { return _live; }

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
  };
  std::vector<Slot> _slots = std::vector<Slot>(1);  // slot 0 stays unused
  uint32_t _freeHead = 0;
  size_t _live = 0;
};
}  // namespace detail

// Base of everything a handle may name: objects, components, scenes.
class Object {
 public:
  Object() : _id(detail::ObjectSlots::Get().Add(this)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { detail::ObjectSlots::Get().Remove(_id); }

  ObjectId Id() const { return _id; }
  static bool IsAlive(ObjectId id) { return detail::ObjectSlots::Get().Find(id) != nullptr; }
  static Object* Find(ObjectId id) { return detail::ObjectSlots::Get().Find(id); }

 private:
  ObjectId _id;
};

// A handle to an Object-derived T: empty once T is freed. Cheap to copy; dereferencing costs one table lookup.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  Weak(T* ptr) : _ptr(ptr) {
    if (ptr) _id = static_cast<const Object*>(ptr)->Id();
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Weak(const Weak<U>& other) : Weak(static_cast<T*>(other.Get())) {}

  T* Get() const { return _id && detail::ObjectSlots::Get().Find(_id) ? _ptr : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Weak& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() {
    _ptr = nullptr;
    _id = {};
  }
  ObjectId Id() const { return _id; }

 private:
  T* _ptr = nullptr;
  ObjectId _id;
};

// A transform lives inside its object, so its handle is the object's.
template <>
class Weak<Transform> {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  Weak(Transform* t);
  Transform* Get() const;
  Transform* operator->() const { return Get(); }
  Transform& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Weak& o) const { return Get() == o.Get(); }
  bool operator==(const Transform* p) const { return Get() == p; }
  void Reset() {
    _ptr = nullptr;
    _id = {};
  }
  ObjectId Id() const { return _id; }

 private:
  Transform* _ptr = nullptr;
  ObjectId _id;  // of the transform's object
};

}  // namespace engine
