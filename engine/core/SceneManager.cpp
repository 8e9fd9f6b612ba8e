#include "engine/core/SceneManager.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/detail/TakeDue.h"

namespace engine {

SceneManager::SceneManager(Engine& engine) : _engine(engine) {
  // Objects made before any scene is loaded (and kept objects) need a home.
  _active = NewScene("Untitled");
  _active->_loaded = true;
}

SceneManager::~SceneManager() = default;

Scene* SceneManager::NewScene(const std::string& name) {
  _scenes.push_back(std::make_unique<Scene>(_nextHandle++, name));
  return _scenes.back().get();
}

Scene* SceneManager::CreateScene(const std::string& name) {
  Scene* s = NewScene(name);
  s->_loaded = true;
  return s;
}

Scene* SceneManager::KeptScene() {
  if (!_kept) {
    _kept = NewScene("DontDestroyOnLoad");
    _kept->_loaded = true;
  }
  return _kept;
}

void SceneManager::SetActiveScene(Scene* scene) {
  if (scene && scene->_loaded) _active = scene;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
  for (auto& s : _scenes) {
    if (s->_loaded && s->_name == name) return s.get();
  }
  return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : _scenes) {
    if (s->_loaded) out.push_back(s.get());
  }
  return out;
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(const std::string& key, LoadSceneMode mode) {
  auto op = std::make_shared<SceneOperation>();
  _pending.push_back({Pending::Kind::Load, key, mode, Weak<Scene>(), _engine.GetTime().frameCount, op});
  return op;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
  auto op = std::make_shared<SceneOperation>();
  _pending.push_back(
      {Pending::Kind::Unload, {}, LoadSceneMode::Additive, Weak<Scene>(scene), _engine.GetTime().frameCount, op});
  return op;
}

void SceneManager::Poll(int64_t frame) {
  std::vector<Pending> ready = detail::TakeDue(_pending, frame);
  for (Pending& p : ready) {
    if (p.kind == Pending::Kind::Load) {
      RunLoad(p);
    } else {
      // By handle: a scene freed since the call is never mistaken for the one that took its address.
      Scene* target = p.target.Get();
      if (!target || !target->_loaded || target == _kept) {
        p.op->Complete("UnloadSceneAsync: the scene is not loaded");
        continue;
      }
      p.op->_scene.Reset();
      DestroyScene(target);
      p.op->Complete();
    }
  }
}

void SceneManager::RunLoad(Pending& p) {
  if (p.mode == LoadSceneMode::Single) {
    for (auto& s : std::vector<Scene*>(LoadedScenes())) {
      if (s != _kept) DestroyScene(s);
    }
  }
  Scene* scene = NewScene(p.key);
  Scene* previousActive = _active;
  // Objects created while the scene builds belong to it.
  scene->_loaded = true;
  _active = scene;
  Status built = _source ? _source(p.key, *scene) : Status::Failure("no scene source is set");
  if (built.Failed()) {
    const std::string& error = built.Message();
    Log::Error("LoadScene \"" + p.key + "\": " + error);
    DestroyScene(scene);
    _active = previousActive && previousActive->_loaded ? previousActive : _active;
    p.op->Complete(error);
    return;
  }
  if (p.mode == LoadSceneMode::Additive && previousActive && previousActive->_loaded) _active = previousActive;
  for (auto& l : _loadedListeners) l(*scene);
  p.op->_scene = Weak<Scene>(scene);
  p.op->Complete();
}

void SceneManager::DestroyScene(Scene* scene) {
  for (auto& l : _unloadingListeners) l(*scene);
  FlushRoots(*scene);
  scene->_loaded = false;
  auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](auto& s) { return s.get() == scene; });
  if (_active == scene) {
    _active = nullptr;
    for (auto& s : _scenes) {
      if (s.get() != scene && s->_loaded && s.get() != _kept) _active = s.get();
    }
    if (!_active) {
      _active = NewScene("Untitled");
      _active->_loaded = true;
    }
  }
  if (_kept == scene) _kept = nullptr;
  // `it` may be invalid after NewScene grew the vector; look it up again.
  it = std::find_if(_scenes.begin(), _scenes.end(), [&](auto& s) { return s.get() == scene; });
  if (it != _scenes.end()) _scenes.erase(it);
}

void SceneManager::FlushRoots(Scene& scene) {
  assert(!_engine.IsFlushing() && "a scene is unloaded from inside the destruction flush; unload it asynchronously");
  // Until none is left: an object an OnDestroy makes or detaches may become a root of this scene too.
  while (!scene._roots.empty()) {
    for (GameObject* root : scene._roots) _engine.MarkDestroy(root);
    _engine.FlushDestroyed();
  }
}

void SceneManager::Clear() {
  _pending.clear();
  // Objects made by an OnDestroy during the clear would otherwise become roots of an active scene already freed.
  _active = nullptr;
  while (!_scenes.empty()) {
    Scene* s = _scenes.back().get();
    for (auto& l : _unloadingListeners) l(*s);
    FlushRoots(*s);
    _scenes.pop_back();
  }
  _active = nullptr;
  _kept = nullptr;
}

}  // namespace engine
