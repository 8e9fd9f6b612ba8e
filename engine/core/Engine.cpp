#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/task/TaskRunner.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineConfig config) : _config(std::move(config)), _random(_config.seed) {
  assert(!g_current && "Engine: only one engine may exist at a time; destroy the previous one first");
  g_current = this;
  _layerNames[0] = "Default";
  _layerNames[1] = "TransparentFX";
  _layerNames[2] = "Ignore Raycast";
  _layerNames[4] = "Water";
  _layerNames[5] = "UI";
  _scenes = std::make_unique<SceneManager>(*this);
  _tasks = std::make_unique<TaskRunner>(_time);
  _tweens = std::make_unique<TweenManager>();
  _assets = std::make_unique<AssetStore>(*this, _config.contentDir);
}

Engine::~Engine() {
  Quit();
  _systems.clear();
  if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() {
  assert(g_current && "Engine::Current: no engine exists; create an engine::Engine first");
  return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::Frame() { Frame(_config.frameDt); }

// The one place that fixes the order of a frame.
void Engine::Frame(float realDt) {
  if (_quitDone) return;
  // 1. Time: scaled and real frame time.
  _time.Advance(realDt);
  // 2. Input: pointer and touch events reach the UI and the touch service.
  RunStage(FrameStage::Input);
  // 3. Trigger contacts that began since the last frame.
  RunStage(FrameStage::Physics);
  // 4. Start of components created since the last frame, then Update.
  StartPending();
  UpdateAll(false);
  // 5. Loads asked for on earlier frames complete, then tasks resume.
  _assets->Poll(_time.frameCount);
  _scenes->Poll(_time.frameCount);
  _tasks->Resume();
  // 6. Tweens advance.
  _tweens->Advance(_time.deltaTime, _time.unscaledDeltaTime);
  // 7. LateUpdate.
  UpdateAll(true);
  // 8. End of frame: destroyed objects go (OnDestroy), then end-of-frame waits resume.
  FlushDestroyed();
  _tasks->ResumeEndOfFrame();
  FlushDestroyed();
  // 9. Draw (only when a renderer is plugged in).
  RunStage(FrameStage::Draw);
}

void Engine::RunStage(FrameStage stage) {
  for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnStage(stage);
}

void Engine::StartPending() {
  // Components created during a Start wait for the next frame.
  std::vector<Component*> batch;
  batch.swap(_toStart);
  for (Component* c : batch) {
    if (!c || c->_destroyed) continue;
    if (!c->_awoken || !c->IsActiveAndEnabled()) {
      _toStart.push_back(c);  // starts once it is first active and enabled
      continue;
    }
    if (!c->_started) {
      c->_started = true;
      c->Start();
    }
  }
}

void Engine::UpdateAll(bool late) {
  // Only components that existed when the walk began; the list may grow during it.
  const size_t count = _components.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = _components[i];
    if (!c || !c->_started || c->_destroyed || !c->IsActiveAndEnabled()) continue;
    if (late) {
      c->LateUpdate();
    } else {
      c->Update();
    }
  }
}

GameObject* Engine::NewObject(std::string name) {
  _objects.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
  return _objects.back().get();
}

void Engine::RegisterComponent(Component* component) {
  _components.push_back(component);
  _toStart.push_back(component);
}

void Engine::EndBuild(GameObject* root) {
  assert(_buildDepth > 0);
  if (--_buildDepth == 0 && root) WakeTree(root);
}

void Engine::WakeTree(GameObject* root) {
  if (!root->ActiveInHierarchy()) return;
  root->PropagateActive(true);
}

void Engine::MarkDestroy(GameObject* object) {
  if (!object || object->_destroyPending) return;
  object->_destroyPending = true;
  _destroyObjects.push_back(object);
}

void Engine::MarkDestroy(Component* component) {
  if (!component || component->_destroyed) return;
  _destroyComponents.push_back(component);
}

void Engine::CallOnDestroy(GameObject* object) {
  // Children first so a parent's OnDestroy still finds its own components intact.
  for (Transform* child : std::vector<Transform*>(object->_transform.Children())) {
    CallOnDestroy(&child->GetGameObject());
  }
  for (auto& c : object->_components) {
    if (c->_destroyed) continue;
    if (c->_enabledCalled) {
      c->_enabledCalled = false;
      c->OnDisable();
    }
    _tasks->StopOwnedBy(c.get());
    if (c->_awoken) c->OnDestroy();
    c->_destroyed = true;
  }
}

void Engine::DestroyHierarchy(GameObject* object) {
  for (Transform* child : std::vector<Transform*>(object->_transform.Children())) {
    DestroyHierarchy(&child->GetGameObject());
  }
  for (auto& c : object->_components) {
    std::replace(_components.begin(), _components.end(), c.get(), static_cast<Component*>(nullptr));
    std::replace(_toStart.begin(), _toStart.end(), c.get(), static_cast<Component*>(nullptr));
  }
  object->_transform.SetParent(nullptr, false);
  if (object->_scene) {
    auto& roots = object->_scene->_roots;
    roots.erase(std::remove(roots.begin(), roots.end(), object), roots.end());
    object->_scene = nullptr;
  }
  std::replace(_destroyObjects.begin(), _destroyObjects.end(), object, static_cast<GameObject*>(nullptr));
  auto it = std::find_if(_objects.begin(), _objects.end(), [&](auto& p) { return p.get() == object; });
  if (it != _objects.end()) _objects.erase(it);
}

void Engine::DestroyNow(GameObject* object) {
  if (!object) return;
  CallOnDestroy(object);
  DestroyHierarchy(object);
}

void Engine::FlushDestroyed() {
  // OnDestroy may destroy more; keep going until nothing is left.
  while (!_destroyComponents.empty() || !_destroyObjects.empty()) {
    auto comps = std::move(_destroyComponents);
    _destroyComponents.clear();
    for (Component* c : comps) {
      if (!c || c->_destroyed) continue;
      GameObject& go = c->GetGameObject();
      if (c->_enabledCalled) {
        c->_enabledCalled = false;
        c->OnDisable();
      }
      _tasks->StopOwnedBy(c);
      if (c->_awoken) c->OnDestroy();
      c->_destroyed = true;
      std::replace(_components.begin(), _components.end(), c, static_cast<Component*>(nullptr));
      std::replace(_toStart.begin(), _toStart.end(), c, static_cast<Component*>(nullptr));
      auto& list = go._components;
      list.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }));
    }
    auto objs = std::move(_destroyObjects);
    _destroyObjects.clear();
    for (GameObject* o : objs) {
      if (!o) continue;
      // Destroying a parent takes its children along; skip children already gone.
      auto alive = std::find_if(_objects.begin(), _objects.end(), [&](auto& p) { return p.get() == o; });
      if (alive == _objects.end()) continue;
      DestroyNow(o);
    }
  }
  _components.erase(std::remove(_components.begin(), _components.end(), nullptr), _components.end());
  _toStart.erase(std::remove(_toStart.begin(), _toStart.end(), nullptr), _toStart.end());
}

void Engine::Quit() {
  if (_quitDone) return;
  _quitDone = true;
  for (Component* c : std::vector<Component*>(_components)) {
    if (c && !c->_destroyed) c->OnApplicationQuit();
  }
  for (auto& s : _systems) s->OnApplicationQuit();
  _tasks->Clear();
  _tweens->Clear();
  _scenes->Clear();
  // Objects outside any scene (children already went with their roots).
  while (!_objects.empty()) DestroyNow(&_objects.back()->_transform.Root()->GetGameObject());
  _components.clear();
  _toStart.clear();
  _assets->Clear();
}

}  // namespace engine
