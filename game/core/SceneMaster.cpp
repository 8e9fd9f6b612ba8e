#include "game/core/SceneMaster.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "game/core/Log.h"

namespace tolvek {

namespace {
engine::Scene* FindLoaded(int handle) {
  if (handle == 0 || !engine::Engine::HasCurrent()) return nullptr;
  for (engine::Scene* s : engine::Engine::Current().Scenes().LoadedScenes()) {
    if (s->Handle() == handle) return s;
  }
  return nullptr;
}

// Unloads the scene and waits until it is gone; a scene already gone is skipped.
engine::Task Unload(int handle) {
  engine::Scene* scene = FindLoaded(handle);
  if (!scene) co_return;
  std::shared_ptr<engine::SceneOperation> op = engine::Engine::Current().Scenes().UnloadSceneAsync(scene);
  co_await op;
}

// Loads a scene additively; the handle of the loaded scene, or 0 when the load failed.
engine::Task LoadAdditive(std::string key, int& handle) {
  std::shared_ptr<engine::SceneOperation> op =
      engine::Engine::Current().Scenes().LoadSceneAsync(key, engine::LoadSceneMode::Additive);
  co_await op;
  handle = (!op->Failed() && op->GetScene()) ? op->GetScene()->Handle() : 0;
}
}  // namespace

std::string SceneMaster::StyleSceneKey(const std::string& name, int style) {
  if (style < 1 || style > static_cast<int>(_styleSuffixs.size())) return {};
  return name + "_" + _styleSuffixs[static_cast<size_t>(style - 1)];
}

engine::Scene* SceneMaster::CurrentScene() const { return FindLoaded(_currentScene); }
engine::Scene* SceneMaster::StyleScene() const { return FindLoaded(_styleScene); }

void SceneMaster::Forget() {
  _currentScene = 0;
  _styleScene = 0;
  _isLoadedLevel = false;
  _loading = false;
}

engine::Task SceneMaster::LoadScene(std::string name, int style) {
  // Lives in the task's frame, so a task stopped halfway (its owner destroyed) does not leave the flag set.
  struct LoadingFlag {
    bool& flag;
    explicit LoadingFlag(bool& f) : flag(f) { flag = true; }
    ~LoadingFlag() { flag = false; }
  } loading(_loading);
  if (_isLoadedLevel) {
    co_await Unload(_currentScene);
    _currentScene = 0;
    co_await Unload(_styleScene);
    _styleScene = 0;
  }

  co_await LoadAdditive(name, _currentScene);
  if (engine::Scene* map = CurrentScene()) engine::Engine::Current().Scenes().SetActiveScene(map);

  const std::string styleKey = StyleSceneKey(name, style);
  if (styleKey.empty()) {
    Log::Error("SceneMaster: map \"" + name + "\" has style " + std::to_string(style) +
               ", which is not 1 to 4; it is loaded without a style scene");
  } else {
    co_await LoadAdditive(styleKey, _styleScene);
  }
  _isLoadedLevel = true;
}

}  // namespace tolvek
