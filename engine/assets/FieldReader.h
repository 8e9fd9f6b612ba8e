#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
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
    static_assert(!std::is_pointer_v<X>, "content references are read into Weak<T> handles, not raw pointers");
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

// References to objects, transforms and components of the same file, resolved after the tree is built. They are
// handles: a field that outlives the build never dangles. The slot captured here stays put because containers of
// references are sized before their elements are read.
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
          } else if constexpr (std::is_same_v<T, Transform>) {
            *slot = Weak<Transform>(&go->GetTransform());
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

// A record inside a field (a patrol step, a reward row): a plain struct that lists its fields once,
//
//   struct PatrolStep {
//     Weak<Transform> Target;
//     float Wait = 0.f;
//     static void Fields(RecordFields<PatrolStep>& f) { f.Field("target", &PatrolStep::Target).Field("wait", ...); }
//   };
//
// and is then read as a JSON object, alone or in arrays; references inside resolve like any other field. An unknown
// key is an error naming it, so a typo in content never passes silently.
template <class R>
class RecordFields {
 public:
  using Read = std::function<std::string(R&, const nlohmann::json&, FieldContext&)>;
  template <class M>
  RecordFields& Field(std::string name, M R::*member) {
    _fields.push_back({std::move(name), [member](R& r, const nlohmann::json& j, FieldContext& ctx) {
                         return FieldReader<M>::Read(j, r.*member, ctx);
                       }});
    return *this;
  }
  const Read* Find(const std::string& name) const {
    for (auto& f : _fields) {
      if (f.first == name) return &f.second;
    }
    return nullptr;
  }

 private:
  std::vector<std::pair<std::string, Read>> _fields;
};

template <class R>
concept ContentRecord = requires(RecordFields<R>& f) {
  R::Fields(f);
};

template <ContentRecord R>
struct FieldReader<R> {
  static std::string Read(const nlohmann::json& j, R& out, FieldContext& ctx) {
    if (!j.is_object()) return "expected a record (a JSON object), found " + detail::KindName(j);
    static const RecordFields<R> fields = [] {
      RecordFields<R> f;
      R::Fields(f);
      return f;
    }();
    for (auto it = j.begin(); it != j.end(); ++it) {
      const auto* read = fields.Find(it.key());
      if (!read) return "unknown key \"" + it.key() + "\"";
      std::string err = (*read)(out, it.value(), ctx);
      if (!err.empty()) return "\"" + it.key() + "\": " + err;
    }
    return {};
  }
};

}  // namespace engine
