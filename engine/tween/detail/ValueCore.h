/*
 * Animates a value of type T by plugging interpolation into the TweenCore timeline. Begin fixes
 * the two end points once, when the tween starts, and Goto then blends between them and hands the
 * result to the setter. The free templates do the arithmetic for each supported type.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/tween/detail/TweenCore.h"

namespace engine::detail {

template <class T>
inline constexpr bool kTweenable = std::is_same_v<T, float> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                                   std::is_same_v<T, Color> || std::is_same_v<T, int64_t>;

template <class T>
T TweenLerp(const T& a, const T& b, float t) {
  if constexpr (std::is_same_v<T, int64_t>) {
    // The difference is scaled in double and rounded, halves away from zero: 0 to 10 at 0.25 gives
    // 2.5, so 3.
    return a + static_cast<int64_t>(std::llround(static_cast<double>(b - a) * static_cast<double>(t)));
  } else if constexpr (std::is_same_v<T, Color>) {
    return Color::Lerp(a, b, t);
  } else {
    return a + (b - a) * t;
  }
}

template <class T>
T TweenAdd(const T& a, const T& b) {
  if constexpr (std::is_same_v<T, Color>) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
  } else {
    return a + b;
  }
}

template <class T>
T TweenSnap(const T& v) {
  // Halves round away from zero (2.5 to 3, -2.5 to -3); colours and integers pass through
  // unchanged.
  if constexpr (std::is_same_v<T, float>) {
    return std::round(v);
  } else if constexpr (std::is_same_v<T, Vec2>) {
    return {std::round(v.x), std::round(v.y)};
  } else if constexpr (std::is_same_v<T, Vec3>) {
    return {std::round(v.x), std::round(v.y), std::round(v.z)};
  } else {
    return v;
  }
}

// A value driven from a start to an end through a setter. Without an explicit start the getter is read when the
// tween starts (after its delay), so a delayed tween begins from wherever the value is by then.
template <class T>
class ValueCore : public TweenCore {
 public:
  ValueCore(std::function<T()> getter, std::function<void(T)> setter, T end)
      : _getter(std::move(getter)), _setter(std::move(setter)), _end(end) {}
  ValueCore(T from, std::function<void(T)> setter, T end)
      : _setter(std::move(setter)), _from(from), _end(end), _hasFrom(true) {}

  bool snapping = false;

 protected:
  void Begin() override {
    if (!_hasFrom && _getter) _from = _getter();
    // With relative set, _end is an offset: from 3 with _end 5, the tween runs to 8.
    _to = relative ? TweenAdd(_from, _end) : _end;
  }
  void Goto(float eased, int64_t /*cycleIndex*/) override {
    T v = TweenLerp(_from, _to, eased);
    // Only the output is rounded; _from and _to keep their fractions, so rounding errors don't
    // build up.
    if (snapping) v = TweenSnap(v);
    if (_setter) _setter(v);
  }

 private:
  std::function<T()> _getter;
  std::function<void(T)> _setter;
  T _from{};
  T _end{};
  T _to{};
  bool _hasFrom = false;
};

}  // namespace engine::detail
