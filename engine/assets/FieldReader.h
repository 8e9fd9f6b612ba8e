#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/FieldContext.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

// Reads one field value of a content file into a C++ member. Each returns an error text, empty on success.
// Add a specialisation (or use a custom reader lambda on the registration) for types not covered here.
template <class M, class Enable = void>
struct FieldReader;

namespace detail {
inline std::string KindName(const nlohmann::json& j) { return j.type_name(); }
inline std::string ReadFloats(const nlohmann::json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return "expected an array of " + std::to_string(n) + " numbers";
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return "expected an array of " + std::to_string(n) + " numbers";
    out[i] = j[i].get<float>();
  }
  return {};
}
std::string ParseHexColor(const std::string& text, Color& out);
std::string ReadRefPath(const nlohmann::json& j, std::string& path);
}  // namespace detail

template <>
struct FieldReader<bool> {
  static std::string Read(const nlohmann::json& j, bool& out, FieldContext&) {
    if (!j.is_boolean()) return "expected true or false, found " + detail::KindName(j);
    out = j.get<bool>();
    return {};
  }
};

template <class I>
struct FieldReader<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static std::string Read(const nlohmann::json& j, I& out, FieldContext&) {
    if (!j.is_number_integer()) return "expected a whole number, found " + detail::KindName(j);
    if (j.is_number_unsigned()) {
      auto v = j.get<uint64_t>();
      if (v > static_cast<uint64_t>(std::numeric_limits<I>::max())) return "number out of range";
      out = static_cast<I>(v);
    } else {
      auto v = j.get<int64_t>();
      if (v < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
          (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<I>::max()))) {
        return "number out of range";
      }
      out = static_cast<I>(v);
    }
    return {};
  }
};

template <class E>
struct FieldReader<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string Read(const nlohmann::json& j, E& out, FieldContext& ctx) {
    std::underlying_type_t<E> v{};
    std::string err = FieldReader<std::underlying_type_t<E>>::Read(j, v, ctx);
    if (err.empty()) out = static_cast<E>(v);
    return err;
  }
};

template <class F>
struct FieldReader<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static std::string Read(const nlohmann::json& j, F& out, FieldContext&) {
    if (!j.is_number()) return "expected a number, found " + detail::KindName(j);
    out = j.get<F>();
    return {};
  }
};

template <>
struct FieldReader<std::string> {
  static std::string Read(const nlohmann::json& j, std::string& out, FieldContext&) {
    if (!j.is_string()) return "expected a text, found " + detail::KindName(j);
    out = j.get<std::string>();
    return {};
  }
};

template <>
struct FieldReader<Vec2> {
  static std::string Read(const nlohmann::json& j, Vec2& out, FieldContext&) {
    return detail::ReadFloats(j, &out.x, 2);
  }
};

template <>
struct FieldReader<Vec3> {
  static std::string Read(const nlohmann::json& j, Vec3& out, FieldContext&) {
    return detail::ReadFloats(j, &out.x, 3);
  }
};

template <>
struct FieldReader<Quat> {
  static std::string Read(const nlohmann::json& j, Quat& out, FieldContext&) {
    Vec3 e;
    std::string err = detail::ReadFloats(j, &e.x, 3);
    if (err.empty()) out = Quat::Euler(e);
    return err.empty() ? err : "expected Euler angles [x, y, z] in degrees";
  }
};

template <>
struct FieldReader<Color> {
  static std::string Read(const nlohmann::json& j, Color& out, FieldContext&) {
    if (j.is_string()) return detail::ParseHexColor(j.get<std::string>(), out);
    if (j.is_array() && j.size() == 3) {
      std::string err = detail::ReadFloats(j, &out.r, 3);
      out.a = 1.f;
      return err;
    }
    return detail::ReadFloats(j, &out.r, 4).empty() ? std::string{}
                                                     : "expected \"#rrggbb[aa]\" or [r, g, b(, a)] in 0..1";
  }
};

template <class X>
struct FieldReader<std::vector<X>> {
  static std::string Read(const nlohmann::json& j, std::vector<X>& out, FieldContext& ctx) {
    if (!j.is_array()) return "expected an array, found " + detail::KindName(j);
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      std::string err = FieldReader<X>::Read(j[i], out[i], ctx);
      if (!err.empty()) return "[" + std::to_string(i) + "]: " + err;
    }
    return {};
  }
};

// References to objects and components of the same file; resolved after the tree is built. The vector of
// references stays alive in the component (it was resized before deferring), so the captured slot is stable.
template <>
struct FieldReader<GameObject*> {
  static std::string Read(const nlohmann::json& j, GameObject*& out, FieldContext& ctx) {
    if (j.is_null()) {
      out = nullptr;
      return {};
    }
    std::string path;
    std::string err = detail::ReadRefPath(j, path);
    if (!err.empty()) return err;
    GameObject** slot = &out;
    ctx.Defer(
        [slot, path, &ctx]() -> std::string {
          *slot = ctx.Resolve(path);
          return *slot ? std::string{} : "no object at \"" + path + "\"";
        },
        {});
    return {};
  }
};

template <>
struct FieldReader<Transform*> {
  static std::string Read(const nlohmann::json& j, Transform*& out, FieldContext& ctx) {
    if (j.is_null()) {
      out = nullptr;
      return {};
    }
    std::string path;
    std::string err = detail::ReadRefPath(j, path);
    if (!err.empty()) return err;
    Transform** slot = &out;
    ctx.Defer(
        [slot, path, &ctx]() -> std::string {
          GameObject* go = ctx.Resolve(path);
          *slot = go ? &go->GetTransform() : nullptr;
          return go ? std::string{} : "no object at \"" + path + "\"";
        },
        {});
    return {};
  }
};

template <class C>
struct FieldReader<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static std::string Read(const nlohmann::json& j, C*& out, FieldContext& ctx) {
    if (j.is_null()) {
      out = nullptr;
      return {};
    }
    std::string path;
    std::string err = detail::ReadRefPath(j, path);
    if (!err.empty()) return err;
    C** slot = &out;
    ctx.Defer(
        [slot, path, &ctx]() -> std::string {
          GameObject* go = ctx.Resolve(path);
          if (!go) return "no object at \"" + path + "\"";
          *slot = go->GetComponent<C>();
          return *slot ? std::string{} : "the object at \"" + path + "\" has no component of the field's type";
        },
        {});
    return {};
  }
};

template <class T>
struct FieldReader<Weak<T>> {
  static std::string Read(const nlohmann::json& j, Weak<T>& out, FieldContext& ctx) {
    if (j.is_null()) {
      out.Reset();
      return {};
    }
    std::string path;
    std::string err = detail::ReadRefPath(j, path);
    if (!err.empty()) return err;
    Weak<T>* slot = &out;
    ctx.Defer(
        [slot, path, &ctx]() -> std::string {
          GameObject* go = ctx.Resolve(path);
          if (!go) return "no object at \"" + path + "\"";
          if constexpr (std::is_same_v<T, GameObject>) {
            *slot = Weak<T>(go);
          } else {
            T* c = go->GetComponent<T>();
            if (!c) return "the object at \"" + path + "\" has no component of the field's type";
            *slot = Weak<T>(c);
          }
          return {};
        },
        {});
    return {};
  }
};

}  // namespace engine
