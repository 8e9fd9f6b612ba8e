#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class AssetStore;
class GameObject;
class Scene;
class Transform;

// Builds object trees from content documents (scenes and templates). Objects are created, their fields read and
// their references resolved before any Awake runs, so a component may rely on its fields in Awake. Any bad entry
// fails the whole build with a message naming the file, object path, component and field; nothing half-built stays.
class ObjectLoader {
 public:
  // Builds the roots of a scene document {"objects": [...]} into the active scene; returns an error text or empty.
  static std::string BuildScene(const nlohmann::json& doc, const std::string& file, AssetStore& store);
  // Builds a template document {"root": {...}} under `parent` (null: a root of the active scene).
  static GameObject* BuildTemplate(const nlohmann::json& doc, const std::string& file, Transform* parent,
                                   AssetStore& store, std::string& error);
};

}  // namespace engine
