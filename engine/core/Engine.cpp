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
  // 5. Loads asked for on earlier frames complete (a scene unload flushes its objects here), then tasks resume.
  _assets->Poll(_time.frameCount);
  _scenes->Poll(_time.frameCount);
  _tasks->Resume();
  // 6. Tweens advance; those whose target or owner is gone are dropped uncalled.
  _tweens->Advance(_time.deltaTime, _time.unscaledDeltaTime);
  // 7. LateUpdate.
  UpdateAll(true);
  // 8. End of frame: delayed destroys that are due join the flush, marked objects go, end-of-frame waits resume
  //    (and whatever they destroy goes before the frame is drawn).
  MarkDueDelayed();
  FlushDestroyed();
  _tasks->ResumeEndOfFrame();
  FlushDestroyed();
  // 9. Draw (only when a renderer is plugged in).
  RunStage(FrameStage::Draw);
}

void Engine::RunStage(FrameStage stage) {
  for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnStage(stage);
}

void Engine::InsertSystem(std::unique_ptr<EngineSystem> system) {
  // After every system of the same or a lower priority: equal priorities keep the order they were added in.
  const int priority = system->Priority();
  auto at = std::find_if(_systems.begin(), _systems.end(), [&](auto& s) { return s->Priority() > priority; });
  _systems.insert(at, std::move(system));
}

void Engine::StartPending() {
  // Components created during a Start wait for the next frame: the walk stops at the last one pending when it began.
  // One that cannot start yet keeps its place in the list (no copy of the list, no re-queueing every frame).
  const size_t count = _toStart.size();
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    const Weak<Component> w = _toStart[i];  // a copy: a Start may add to the list
    Component* c = w.Get();
    if (!c || c->_destroyed || c->_started) continue;
    if (!c->_awoken || !c->IsActiveAndEnabled()) {
      _toStart[kept++] = w;  // starts once it is first active and enabled
      continue;
    }
    c->_started = true;
    c->Start();
  }
  _toStart.erase(_toStart.begin() + static_cast<std::ptrdiff_t>(kept),
                 _toStart.begin() + static_cast<std::ptrdiff_t>(count));
}

void Engine::UpdateAll(bool late) {
  // Only components that existed when the walk began; the list may grow during it, and entries freed meanwhile
  // read as empty (compaction waits for the walk to end).
  ++_walkDepth;
  std::vector<Component*>& list = late ? _lateUpdaters : _updaters;
  const uint8_t stage = late ? Component::kWalksLateUpdate : Component::kWalksUpdate;
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (!c || !c->_started || c->_destroyed || !c->IsActiveAndEnabled()) continue;
    if (late) {
      c->LateUpdate();
    } else {
      c->Update();
    }
    // Still there (not freed by its own call) and its class has no such stage: it leaves the list.
    if (list[i] == c && !(c->_walks & stage)) {
      list[i] = nullptr;
      (late ? c->_lateUpdateIndex : c->_updateIndex) = Component::kNotWalked;
      _walkListsDirty = true;
    }
  }
  --_walkDepth;
  if (_walkDepth == 0 && (_componentsDirty || _walkListsDirty)) Compact();
}

GameObject* Engine::NewObject(std::string name) {
  _objects.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
  _objects.back()->_registryIndex = _objects.size() - 1;
  return _objects.back().get();
}

void Engine::RegisterComponent(Component* component) {
  component->_serial = _nextSerial++;
  component->_registryIndex = _components.size();
  _components.push_back(component);
  component->_updateIndex = _updaters.size();
  _updaters.push_back(component);
  component->_lateUpdateIndex = _lateUpdaters.size();
  _lateUpdaters.push_back(component);
  _toStart.emplace_back(component);
}

std::vector<Component*>& Engine::EnabledList(const void* key) {
  for (auto& [k, list] : _enabledLists) {
    if (k == key) return *list;
  }
  return *_enabledLists.emplace_back(key, std::make_unique<std::vector<Component*>>()).second;
}

void Engine::List(Component* c) {
  if (c->_listed) return;
  std::vector<Component*>& list = EnabledList(c->EnabledListKey());
  // Mostly enabled in creation order (a scene's load), so mostly appended.
  if (list.empty() || list.back()->_serial < c->_serial) {
    list.push_back(c);
  } else {
    list.insert(std::lower_bound(list.begin(), list.end(), c,
                                 [](const Component* a, const Component* b) { return a->_serial < b->_serial; }),
                c);
  }
  c->_listed = true;
}

void Engine::Unlist(Component* c) {
  if (!c->_listed) return;
  std::vector<Component*>& list = EnabledList(c->EnabledListKey());
  auto at = std::lower_bound(list.begin(), list.end(), c,
                             [](const Component* a, const Component* b) { return a->_serial < b->_serial; });
  assert(at != list.end() && *at == c && "Engine::Unlist: a listed component is missing from its list");
  if (at != list.end() && *at == c) list.erase(at);
  c->_listed = false;
}

void Engine::Unwalk(Component* c) {
  if (c->_listed) Unlist(c);
  _components[c->_registryIndex] = nullptr;
  if (c->_updateIndex != Component::kNotWalked) _updaters[c->_updateIndex] = nullptr;
  if (c->_lateUpdateIndex != Component::kNotWalked) _lateUpdaters[c->_lateUpdateIndex] = nullptr;
  _walkListsDirty = true;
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
  _destroyObjects.emplace_back(object);
}

void Engine::MarkDestroy(Component* component) {
  if (!component || component->_destroyed) return;
  _destroyComponents.emplace_back(component);
}

void Engine::MarkDestroy(GameObject* object, float seconds) {
  if (!object || object->_destroyPending) return;
  if (!(seconds > 0.f)) {
    MarkDestroy(object);
    return;
  }
  _delayedDestroys.push_back({Weak<GameObject>(object), _time.time + static_cast<double>(seconds)});
}

void Engine::MarkDueDelayed() {
  if (_delayedDestroys.empty()) return;
  std::erase_if(_delayedDestroys, [this](const DelayedDestroy& d) {
    GameObject* o = d.object.Get();
    if (!o || o->_destroyPending) return true;
    if (_time.time + 1e-5 < d.dueTime) return false;
    MarkDestroy(o);
    return true;
  });
}

void Engine::TearDown(Component* c) {
  if (c->_destroyed) return;
  if (c->_enabledCalled) c->CallOnDisable();
  _tasks->StopOwnedBy(c->Id());
  if (c->_awoken) c->OnDestroy();
  c->_destroyed = true;
}

void Engine::TearDownTree(GameObject* object, std::vector<GameObject*>& torn) {
  if (object->_torn) return;
  object->_destroyPending = true;
  // Children first, so a parent's OnDestroy still finds its own components intact. Copies: a hook may re-parent.
  for (Transform* child : std::vector<Transform*>(object->_transform.Children())) {
    TearDownTree(&child->GetGameObject(), torn);
  }
  for (size_t i = 0; i < object->_components.size(); ++i) {
    Component* c = object->_components[i].get();  // by index: a hook may add components
    TearDown(c);
  }
  object->_torn = true;
  torn.push_back(object);
}

bool Engine::SweepUntorn(std::vector<GameObject*>& torn) {
  // Hooks may have added components or children to a torn object; they go with it, after their own teardown.
  bool found = false;
  const size_t count = torn.size();
  for (size_t i = 0; i < count; ++i) {
    GameObject* o = torn[i];
    for (size_t k = 0; k < o->_components.size(); ++k) {
      if (!o->_components[k]->_destroyed) {
        TearDown(o->_components[k].get());
        found = true;
      }
    }
    for (Transform* child : std::vector<Transform*>(o->_transform.Children())) {
      if (!child->GetGameObject()._torn) {
        TearDownTree(&child->GetGameObject(), torn);
        found = true;
      }
    }
  }
  return found;
}

void Engine::FlushDestroyed() {
  // A flush asked for from inside a flush (a hook's DestroyImmediate, an unload) joins this one.
  if (_flushing) return;
  if (_destroyObjects.empty() && _destroyComponents.empty()) return;
  _flushing = true;
  std::vector<GameObject*> torn;
  std::vector<Component*> lone;  // destroyed on their own, their object staying
  do {
    while (!_destroyComponents.empty() || !_destroyObjects.empty()) {
      auto comps = std::move(_destroyComponents);
      _destroyComponents.clear();
      for (const Weak<Component>& w : comps) {
        Component* c = w.Get();
        if (!c || c->_destroyed) continue;
        TearDown(c);
        lone.push_back(c);
      }
      auto objs = std::move(_destroyObjects);
      _destroyObjects.clear();
      for (const Weak<GameObject>& w : objs) {
        if (GameObject* o = w.Get()) TearDownTree(o, torn);
      }
    }
  } while (SweepUntorn(torn));
  FreeTorn(torn, lone);
  _flushing = false;
}

void Engine::FreeTorn(std::vector<GameObject*>& torn, std::vector<Component*>& lone) {
  // Nothing runs game code from here on but destructors, so the raw pointers of this call stay valid until freed.
  for (Component* c : lone) {
    GameObject& go = c->GetGameObject();
    if (go._torn) continue;  // freed with its object
    Unwalk(c);
    auto& list = go._components;
    list.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }));
  }
  std::vector<Scene*> touched;
  for (GameObject* o : torn) {
    Transform* parent = o->_transform._parent;
    if (parent && !parent->GetGameObject()._torn) {
      auto& siblings = parent->_children;
      siblings.erase(std::find(siblings.begin(), siblings.end(), &o->_transform));
      o->_transform._parent = nullptr;
    }
    if (o->_scene && std::find(touched.begin(), touched.end(), o->_scene) == touched.end()) {
      touched.push_back(o->_scene);
    }
    for (auto& c : o->_components) Unwalk(c.get());
  }
  // One pass per scene, not one per root: unloading a scene stays linear in its objects.
  for (Scene* scene : touched) std::erase_if(scene->_roots, [](GameObject* g) { return g->_torn; });
  // `torn` lists children before parents; free in that order so no object outlives a parent it links to.
  for (GameObject* o : torn) _objects[o->_registryIndex].reset();
  _componentsDirty = true;
  Compact();
}

void Engine::Compact() {
  size_t n = 0;
  for (auto& o : _objects) {
    if (!o) continue;
    o->_registryIndex = n;
    _objects[n++] = std::move(o);
  }
  _objects.resize(n);
  if (_walkDepth > 0) return;
  n = 0;
  for (Component* c : _components) {
    if (!c) continue;
    c->_registryIndex = n;
    _components[n++] = c;
  }
  _components.resize(n);
  _componentsDirty = false;
  auto compact = [](std::vector<Component*>& list, size_t Component::*index) {
    size_t k = 0;
    for (Component* c : list) {
      if (!c) continue;
      c->*index = k;
      list[k++] = c;
    }
    list.resize(k);
  };
  compact(_updaters, &Component::_updateIndex);
  compact(_lateUpdaters, &Component::_lateUpdateIndex);
  _walkListsDirty = false;
}

void Engine::DestroyNow(GameObject* object) {
  if (!object) return;
  MarkDestroy(object);
  FlushDestroyed();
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
  _delayedDestroys.clear();
  _scenes->Clear();
  // Objects outside any scene (children already went with their roots).
  while (!_objects.empty()) {
    for (auto& o : _objects) {
      if (o && !o->_transform.Parent()) MarkDestroy(o.get());
    }
    FlushDestroyed();
  }
  _components.clear();
  _updaters.clear();
  _lateUpdaters.clear();
  _toStart.clear();
  _enabledLists.clear();
  _assets->Clear();
}

}  // namespace engine
