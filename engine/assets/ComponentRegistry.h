#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/FieldReader.h"
#include "engine/assets/RawComponent.h"
#include "engine/core/Component.h"

namespace engine {

// The component types that content files may name, with the fields each reads. Registration is explicit (each
// module has a Register...Components function) and happens once per process; it is type metadata, not game state.
class ComponentRegistry {
 public:
  using FieldRead = std::function<std::string(Component&, const nlohmann::json&, FieldContext&)>;
  struct FieldBinding {
    std::string name;
    FieldRead read;
  };
  struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldBinding> fields;
    bool raw = false;  // a RawComponent stand-in: every field name is accepted and kept as written
    const FieldBinding* FindField(const std::string& field) const {
      for (auto& f : fields) {
        if (f.name == field) return &f;
      }
      if (!raw) return nullptr;
      for (auto& f : rawFields) {
        if (f.name == field) return &f;
      }
      // A deque keeps earlier bindings where they are while new names are added.
      rawFields.push_back({field, [field](Component& c, const nlohmann::json& j, FieldContext&) -> std::string {
                             static_cast<RawComponent&>(c).SetField(field, j);
                             return {};
                           }});
      return &rawFields.back();
    }
    mutable std::deque<FieldBinding> rawFields;
  };

  template <class T>
  class Builder {
   public:
    explicit Builder(TypeInfo& info) : _info(info) {}
    template <class M>
    Builder& Field(const std::string& name, M T::*member) {
      Replace(name, [member](Component& c, const nlohmann::json& j, FieldContext& ctx) -> std::string {
        T* t = dynamic_cast<T*>(&c);
        return FieldReader<M>::Read(j, t->*member, ctx);
      });
      return *this;
    }
    Builder& Field(const std::string& name, std::function<std::string(T&, const nlohmann::json&, FieldContext&)> fn) {
      Replace(name, [fn](Component& c, const nlohmann::json& j, FieldContext& ctx) -> std::string {
        return fn(*dynamic_cast<T*>(&c), j, ctx);
      });
      return *this;
    }
    // Takes over the fields of an already registered base type.
    Builder& Inherit(const std::string& baseName) {
      const TypeInfo* base = Global().Find(baseName);
      if (base) {
        for (auto& f : base->fields) Replace(f.name, f.read);
      }
      return *this;
    }

   private:
    void Replace(const std::string& name, FieldRead read) {
      for (auto& f : _info.fields) {
        if (f.name == name) {
          f.read = std::move(read);
          return;
        }
      }
      _info.fields.push_back({name, std::move(read)});
    }
    TypeInfo& _info;
  };

  static ComponentRegistry& Global();

  // Registers T under `name` (again: replaces the earlier registration, so Register functions may run twice).
  template <class T>
  Builder<T> Register(const std::string& name) {
    TypeInfo& info = _types[name];
    info.name = name;
    info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    info.fields.clear();
    info.raw = false;
    info.rawFields.clear();
    return Builder<T>(info);
  }

  // Lets content name a type whose code has not landed: it loads as a RawComponent keeping its fields. A type that
  // already has a real registration keeps it, so the order of the Register functions does not matter; a later
  // Register<T>(name) replaces the raw one. Returns true when `name` is (now) raw.
  bool RegisterRaw(const std::string& name) {
    auto it = _types.find(name);
    if (it != _types.end()) return it->second.raw;
    TypeInfo& info = _types[name];
    info.name = name;
    info.create = RawComponent::Factory(name);
    info.raw = true;
    return true;
  }
  // The type names that are still raw stand-ins, in name order.
  std::vector<std::string> RawNames() const {
    std::vector<std::string> out;
    for (auto& [name, info] : _types) {
      if (info.raw) out.push_back(name);
    }
    return out;
  }

  const TypeInfo* Find(const std::string& name) const {
    auto it = _types.find(name);
    return it == _types.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, TypeInfo> _types;
};

}  // namespace engine
