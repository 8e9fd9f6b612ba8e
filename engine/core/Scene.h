#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Engine;
void DontDestroyOnLoad(GameObject* object);

// A loaded scene: a named set of root objects. Scenes are created and destroyed by the SceneManager; keep a
// Weak<Scene> to name one across frames (a freed scene's address may be reused by the next one).
class Scene : public Object {
 public:
  Scene(int handle, std::string name) : _handle(handle), _name(std::move(name)) {}
  int Handle() const { return _handle; }
  const std::string& Name() const { return _name; }
  bool IsLoaded() const { return _loaded; }
  const std::vector<GameObject*>& Roots() const { return _roots; }
  // First root object with this name, active or not.
  GameObject* FindRoot(const std::string& name) const;

 private:
  friend class SceneManager;
  friend class GameObject;
  friend class Engine;
  friend void DontDestroyOnLoad(GameObject* object);
  int _handle;
  std::string _name;
  bool _loaded = false;
  std::vector<GameObject*> _roots;
};

}  // namespace engine
