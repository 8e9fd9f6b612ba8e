#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class GameObject;

// Stands in for a component type whose code does not exist yet: it keeps the fields a content file gives it, as
// written, so scenes that name the type load and tools can read what the designer set. It does nothing at run time.
// Each raw type name gets its own C++ type, so two raw components on one object stay apart when a template's
// component takes a scene's overrides.
class RawComponent : public Component {
 public:
  explicit RawComponent(std::string typeName) : _typeName(std::move(typeName)) {}

  const std::string& TypeName() const { return _typeName; }
  // The fields as a JSON object, by name, in the order the file gave them (a later value of a name replaces it).
  const nlohmann::json& Fields() const { return _fields; }
  void SetField(const std::string& name, const nlohmann::json& value) { _fields[name] = value; }

  // A maker of components for the raw type `typeName`; the same name always makes the same C++ type.
  static std::function<std::unique_ptr<Component>()> Factory(const std::string& typeName);

  // The first raw component of that type name on `object`, or null.
  static RawComponent* Find(const GameObject& object, const std::string& typeName);

 private:
  std::string _typeName;
  nlohmann::json _fields = nlohmann::json::object();
};

}  // namespace engine
