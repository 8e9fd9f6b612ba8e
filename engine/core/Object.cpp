#include "engine/core/Object.h"

#include <cassert>
#include <limits>

#include "engine/core/GameObject.h"

namespace engine::detail {

ObjectSlots& ObjectSlots::Get() {
  // Never destroyed: objects freed during static tear-down still give their slot back.
  static ObjectSlots* slots = new ObjectSlots();
  return *slots;
}

ObjectId ObjectSlots::Add(Object* object) {
  uint32_t index = _freeHead;
  if (index != 0) {
    _freeHead = _slots[index].nextFree;
  } else {
    assert(_slots.size() < std::numeric_limits<uint32_t>::max() && "ObjectSlots: more than 4 billion live objects");
    index = static_cast<uint32_t>(_slots.size());
    _slots.emplace_back();
  }
  Slot& s = _slots[index];
  s.object = object;
  s.nextFree = 0;
  ++_live;
  return {index, s.generation};
}

void ObjectSlots::Remove(ObjectId id) {
  if (id.index == 0 || id.index >= _slots.size()) return;
  Slot& s = _slots[id.index];
  if (s.generation != id.generation) return;
  s.object = nullptr;
  // Generation 0 is skipped so that a zeroed id can never match a slot.
  if (++s.generation == 0) s.generation = 1;
  s.nextFree = _freeHead;
  _freeHead = id.index;
  --_live;
}

}  // namespace engine::detail

namespace engine {

Weak<Transform>::Weak(Transform* t) : _ptr(t) {
  if (t) _id = t->GetGameObject().Id();
}

Transform* Weak<Transform>::Get() const { return _id && Object::IsAlive(_id) ? _ptr : nullptr; }

}  // namespace engine
