#pragma once

#include <any>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace tolvek {

// The one untyped value that travels with a bus event: absent, an engine object (a monster, the player, a portal)
// or a boxed value (a float, a bool, a record). The listener knows from the event id which one to read.
//
// Objects are held by handle to their engine::Object base, so a listener may ask for the pointer type it knows
// (GameMonsterCtl*, GameActor*, ...) and gets null for anything else. Boxed values are read by their exact type.
class EventParams {
 public:
  EventParams() = default;
  EventParams(std::nullptr_t) {}

  template <class T, class D = std::decay_t<T>,
            std::enable_if_t<!std::is_same_v<D, EventParams> && !std::is_same_v<D, std::nullptr_t>, int> = 0>
  EventParams(T&& value) {
    static_assert(
        !(std::is_pointer_v<D> && std::is_base_of_v<engine::Object, std::remove_cv_t<std::remove_pointer_t<D>>> &&
          std::is_const_v<std::remove_pointer_t<D>>),
        "EventParams: send engine objects as non-const pointers; a const one would be boxed and "
        "Object<T>() would read null");
    if constexpr (std::is_pointer_v<D> && std::is_base_of_v<engine::Object, std::remove_pointer_t<D>> &&
                  !std::is_const_v<std::remove_pointer_t<D>>) {
      _object = engine::Weak<engine::Object>(value);
    } else {
      _value = std::forward<T>(value);
    }
  }

  bool HasValue() const { return _object.Id() || _value.has_value(); }

  // The object payload as T (T derives from engine::Object), or null when the payload is absent or another type.
  template <class T>
  T* Object() const {
    static_assert(std::is_base_of_v<engine::Object, T>, "EventParams::Object reads engine objects; use Get or Value");
    return dynamic_cast<T*>(_object.Get());
  }

  // The boxed value when it is exactly a T, else null.
  template <class T>
  const T* Get() const {
    return std::any_cast<T>(&_value);
  }

  // The boxed value; the sender and listener agree on its type through the event id. Throws std::bad_any_cast
  // when they do not.
  template <class T>
  const T& Value() const {
    return std::any_cast<const T&>(_value);
  }

 private:
  engine::Weak<engine::Object> _object;  // a listener that keeps the payload finds it empty once freed
  std::any _value;
};

}  // namespace tolvek
