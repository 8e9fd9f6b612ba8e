#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Status.h"

namespace engine {

class AssetStore;
class GameObject;
class Scene;
class Transform;

// Where a loaded object came from: its entry in a content document, kept so the object can be copied.
struct ObjectSource {
  std::shared_ptr<const nlohmann::json> document;  // the whole file, shared by every object built from it
  const nlohmann::json* entry = nullptr;           // this object's entry inside `document`
  std::string file;
  // References in the file are paths from the file's roots: a template's root object, or a scene's root objects
  // (found by name). `templateRoot` is the instance's root for a template, empty for a scene.
  Weak<GameObject> templateRoot;
  bool fromTemplate = false;
};

// Builds object trees from content documents (scenes and templates). Objects are created, their fields read and
// their references resolved before any Awake runs, so a component may rely on its fields in Awake. Any bad entry
// fails the whole build with a message naming the file, object path, component and field; nothing half-built stays.
class ObjectLoader {
 public:
  // Builds the roots of a scene document {"objects": [...]} into the active scene.
  static Status BuildScene(const nlohmann::json& doc, const std::string& file, AssetStore& store);
  static Status BuildScene(const std::shared_ptr<const nlohmann::json>& doc, const std::string& file,
                           AssetStore& store);
  // Builds a template document {"root": {...}} under `parent` (null: a root of the active scene).
  static Result<GameObject*> BuildTemplate(const nlohmann::json& doc, const std::string& file, Transform* parent,
                                           AssetStore& store);
  static Result<GameObject*> BuildTemplate(const std::shared_ptr<const nlohmann::json>& doc, const std::string& file,
                                           Transform* parent, AssetStore& store);
  // Copies a loaded object and its children under `parent` (null: a root of the active scene). The copy is built
  // from the content entries the original was built from, so component fields read as the file gives them; the
  // objects' names, tags, layers, active flags and local transforms are taken from the original as they are now.
  // A reference to an object inside the original's subtree points to its counterpart in the copy; one outside it
  // keeps pointing to the same object. Fails for an object made in code (nothing to build it from).
  static Result<GameObject*> CloneObject(const GameObject& original, Transform* parent, AssetStore& store);
};

}  // namespace engine
