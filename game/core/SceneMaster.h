#pragma once

#include <array>
#include <string>

#include "engine/task/Task.h"
#include "game/core/Singleton.h"

namespace engine {
class Scene;
}

namespace tolvek {

// Owns the level scenes loaded on top of the main scene: a sub-level is its map scene plus one style scene that
// dresses it. Moving to another sub-level (or the same one again) unloads both before the next pair loads, so a
// restart always gets fresh copies.
class SceneMaster : public Singleton<SceneMaster> {
 public:
  // Loads the pair of map `name` with style `style` (1 to 4: the scene name + "_a" ... "_d"). The map becomes the
  // active scene, so objects created from then on belong to it. The task ends once the style scene is loaded.
  // A style outside 1 to 4 is logged and the map loads undressed; a scene that fails to load is logged by the
  // scene manager and left out.
  engine::Task LoadScene(std::string name, int style);

  // The pair loaded last, or null while none is (or after it was unloaded from outside).
  engine::Scene* CurrentScene() const;
  engine::Scene* StyleScene() const;
  bool IsLoadedLevel() const { return _isLoadedLevel; }
  // A task of LoadScene is between its first and last wait.
  bool IsLoading() const { return _loading; }

  // Forgets the pair without unloading it: the scenes belong to an engine that is gone (tests, a new run).
  void Forget();

  // The scene key of style `style` for map `name`, or empty for a style outside 1 to 4.
  static std::string StyleSceneKey(const std::string& name, int style);

 private:
  friend class Singleton<SceneMaster>;
  SceneMaster() = default;

  // Scene handles, not pointers: a scene unloaded by someone else must read as gone, not dangle. 0 is none.
  int _currentScene = 0;
  int _styleScene = 0;
  bool _isLoadedLevel = false;
  bool _loading = false;
  static constexpr std::array<const char*, 4> _styleSuffixs = {"a", "b", "c", "d"};
};

}  // namespace tolvek
