#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Scene.h"
#include "engine/core/Status.h"

namespace engine {

class Engine;

enum class LoadSceneMode { Single, Additive };

class SceneOperation : public AsyncOperation {
 public:
  Scene* GetScene() const { return _scene.Get(); }

 private:
  friend class SceneManager;
  Weak<Scene> _scene;
};

// Owns the loaded scenes. Loads and unloads are asked for now and carried out on a later frame (during the engine's
// load step), as a real engine's background loads would be; objects that must outlive a load live in the
// "DontDestroyOnLoad" scene.
class SceneManager {
 public:
  // Fills a new scene with the objects of the scene asset `key`.
  using SceneSource = std::function<Status(const std::string& key, Scene& scene)>;

  explicit SceneManager(Engine& engine);
  ~SceneManager();

  void SetSceneSource(SceneSource source) { _source = std::move(source); }

  std::shared_ptr<SceneOperation> LoadSceneAsync(const std::string& key, LoadSceneMode mode = LoadSceneMode::Single);
  // Replaces every loaded scene but the kept-objects one; completes on the next frame like the async form.
  std::shared_ptr<SceneOperation> LoadScene(const std::string& key) {
    return LoadSceneAsync(key, LoadSceneMode::Single);
  }
  std::shared_ptr<SceneOperation> UnloadSceneAsync(Scene* scene);
  // An empty scene made at once (code-built levels, tests).
  Scene* CreateScene(const std::string& name);

  Scene* GetActiveScene() const { return _active; }
  void SetActiveScene(Scene* scene);
  Scene* GetSceneByName(const std::string& name) const;
  std::vector<Scene*> LoadedScenes() const;
  Scene* KeptScene();  // the "DontDestroyOnLoad" scene

  // Called by the engine once per frame: carries out the loads and unloads asked for on earlier frames.
  void Poll(int64_t frame);
  // Destroys every scene (engine tear-down).
  void Clear();

  // Hooks run after a scene's objects are built and awake (navigation bakes here).
  void AddLoadedListener(std::function<void(Scene&)> listener) { _loadedListeners.push_back(std::move(listener)); }
  void AddUnloadingListener(std::function<void(Scene&)> listener) {
    _unloadingListeners.push_back(std::move(listener));
  }

 private:
  struct Pending {
    enum class Kind { Load, Unload } kind;
    std::string key;
    LoadSceneMode mode;
    Weak<Scene> target;
    int64_t askedFrame;
    std::shared_ptr<SceneOperation> op;
  };
  Scene* NewScene(const std::string& name);
  void DestroyScene(Scene* scene);
  void FlushRoots(Scene& scene);
  void RunLoad(Pending& p);

  Engine& _engine;
  SceneSource _source;
  std::vector<std::unique_ptr<Scene>> _scenes;
  // Both point into _scenes, which owns them; cleared before the scene is freed.
  Scene* _active = nullptr;
  Scene* _kept = nullptr;
  int _nextHandle = 1;
  std::vector<Pending> _pending;
  std::vector<std::function<void(Scene&)>> _loadedListeners;
  std::vector<std::function<void(Scene&)>> _unloadingListeners;
};

}  // namespace engine
