#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/EnabledRange.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/KindCast.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine {

class Component;
class GameObject;

class SceneManager;
class TaskRunner;
class TweenManager;
class AssetStore;

struct EngineConfig {
  uint64_t seed = 1;
  std::string contentDir = "content";
  std::string dataDir = "data";
  float frameDt = 1.f / 60.f;  // real frame time when frames are stepped without a clock (headless, tests)
};

// The runtime: owns every object, the scenes, tasks, tweens, assets and the plugged-in services, and runs a frame in
// one fixed order (see Frame). One engine is current at a time; the static readers (Time, Random, AssetStore)
// answer for it.
class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  // One frame with the configured fixed real frame time, or with `realDt` seconds.
  void Frame();
  void Frame(float realDt);
  // Application quit: OnApplicationQuit on every component and service, then everything is destroyed.
  void Quit();
  bool QuitRequested() const { return _quitRequested; }
  // Asks the app loop to end after this frame (closing the window, a fatal data error).
  void RequestQuit(int exitCode = 0) {
    _quitRequested = true;
    _exitCode = exitCode;
  }
  int ExitCode() const { return _exitCode; }

  const EngineConfig& Config() const { return _config; }
  const std::string& DataDir() const { return _config.dataDir; }
  const std::string& ContentDir() const { return _config.contentDir; }
  Time::State& GetTime() { return _time; }
  Random& GetRandom() { return _random; }
  SceneManager& Scenes() { return *_scenes; }
  TaskRunner& Tasks() { return *_tasks; }
  TweenManager& Tweens() { return *_tweens; }
  AssetStore& Assets() { return *_assets; }

  // Plugs a service into the frame; it runs within its stages at its Priority().
  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    InsertSystem(std::move(s));
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    for (auto& s : _systems) {
      if (auto* t = KindCast<T>(s.get())) return t;
    }
    return nullptr;
  }

  // Every live object, in creation order. While a frame's walk runs, an entry freed by DestroyImmediate is empty.
  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return _objects; }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }

  // The enabled components of a listing class (one whose EnabledListKey is `T::kEnabledList`), in creation order:
  // those between their OnEnable and OnDisable. A drawer walks this instead of every component each frame; nothing
  // may enable or disable one of them while the walk runs.
  template <class T>
  EnabledRange<T> Enabled() {
    return EnabledRange<T>(EnabledList(&T::kEnabledList));
  }

  std::array<std::string, 32>& LayerNames() { return _layerNames; }

  // Object creation and lifetime; used by GameObject, Destroy and the template loader.
  GameObject* NewObject(std::string name);
  void RegisterComponent(Component* component);
  void MarkDestroy(GameObject* object);
  void MarkDestroy(Component* component);
  // Marks `object` for destruction once `seconds` of game time have passed; dropped if it dies first.
  void MarkDestroy(GameObject* object, float seconds);
  // Marks and flushes at once (tools, tear-down, a failed build); inside a flush it joins that flush.
  void DestroyNow(GameObject* object);
  // The one destruction step: OnDisable/OnDestroy of everything marked (children before parents, components before
  // their object), owned tasks stopped, then the memory freed. What is destroyed meanwhile joins the same flush.
  void FlushDestroyed();
  bool IsFlushing() const { return _flushing; }
  // While building a template or scene, Awake and OnEnable wait until the whole tree exists.
  bool IsBuilding() const { return _buildDepth > 0; }
  void BeginBuild() { ++_buildDepth; }
  void EndBuild(GameObject* root);
  // Runs Awake/OnEnable on a subtree whose objects are active (template instantiation ends here).
  void WakeTree(GameObject* root);

 private:
  void StartPending();
  void UpdateAll(bool late);
  void MarkDueDelayed();
  void RunStage(FrameStage stage);
  void InsertSystem(std::unique_ptr<EngineSystem> system);
  void TearDown(Component* component);
  void TearDownTree(GameObject* object, std::vector<GameObject*>& torn);
  bool SweepUntorn(std::vector<GameObject*>& torn);
  void FreeTorn(std::vector<GameObject*>& torn, std::vector<Component*>& lone);
  void Compact();
  // Takes a component about to be freed out of every walk list.
  void Unwalk(Component* component);
  friend class Component;
  std::vector<Component*>& EnabledList(const void* key);
  void List(Component* component);
  void Unlist(Component* component);

  EngineConfig _config;
  Time::State _time;
  Random _random;
  std::unique_ptr<SceneManager> _scenes;
  std::unique_ptr<TaskRunner> _tasks;
  std::unique_ptr<TweenManager> _tweens;
  std::unique_ptr<AssetStore> _assets;
  std::vector<std::unique_ptr<EngineSystem>> _systems;
  struct DelayedDestroy {
    Weak<GameObject> object;
    double dueTime;  // game time
  };
  std::vector<std::unique_ptr<GameObject>> _objects;  // each object knows its index (GameObject::_registryIndex)
  // Registration order; the engine's own walk list, emptied at an entry before its component is freed and compacted
  // when no walk runs.
  std::vector<Component*> _components;
  // The components each per-frame stage calls, in registration order; emptied and compacted like _components.
  // A component whose class turns out not to override a stage leaves that list after its first call.
  std::vector<Component*> _updaters;
  std::vector<Component*> _lateUpdaters;
  bool _walkListsDirty = false;
  uint64_t _nextSerial = 1;
  // One list per listing class, by its key (a handful of classes); each list stays where it is as others are added.
  std::vector<std::pair<const void*, std::unique_ptr<std::vector<Component*>>>> _enabledLists;
  // Components created and not started yet, in creation order; one that cannot start yet (inactive) keeps its place.
  std::vector<Weak<Component>> _toStart;
  std::vector<Weak<GameObject>> _destroyObjects;
  std::vector<Weak<Component>> _destroyComponents;
  std::vector<DelayedDestroy> _delayedDestroys;
  int _walkDepth = 0;
  bool _flushing = false;
  bool _componentsDirty = false;
  std::array<std::string, 32> _layerNames;
  int _buildDepth = 0;
  bool _quitRequested = false;
  bool _quitDone = false;
  int _exitCode = 0;
};

}  // namespace engine

#include "engine/core/GameObject.h"

template <class T>
std::vector<T*> engine::Engine::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (Component* c : _components) {
    if (!c || c->_destroyed) continue;
    if (auto* t = KindCast<T>(c)) {
      if (includeInactive || c->IsActiveAndEnabled()) out.push_back(t);
    }
  }
  return out;
}
