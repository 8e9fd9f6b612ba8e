#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/KindCast.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Engine;
class Scene;
class GameObject;
struct ObjectSource;
void DontDestroyOnLoad(GameObject* object);

// A node of the scene graph. The engine owns every object; scenes list their roots. Create objects with
// GameObject::Create (or by instantiating a template) and remove them with engine::Destroy.
class GameObject : public Object {
 public:
  ~GameObject() override;

  // A new active object in the active scene, or under `parent` when given.
  static GameObject* Create(std::string name, Transform* parent = nullptr);
  // First active object with this name in any loaded scene; a name with '/' is a path from a root object.
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  int Layer() const { return _layer; }
  void SetLayer(int layer);

  Transform& GetTransform() { return _transform; }
  const Transform& GetTransform() const { return _transform; }

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  Scene* GetScene() const;
  Engine& GetEngine() const { return _engine; }
  bool IsDestroyPending() const { return _destroyPending; }
  // OnDestroy has run for this object; it is freed at the end of the current flush.
  bool IsTornDown() const { return _torn; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : _components) {
      if (c->_destroyed) continue;
      if (auto* t = KindCast<T>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    ForEachComponent<T>([&](T* t) { out.push_back(t); });
    return out;
  }
  // GetComponents without the list (per-frame walks); `fn` must not add or remove components of this object.
  template <class T, class Fn>
  void ForEachComponent(Fn&& fn) const {
    for (auto& c : _components) {
      if (c->_destroyed) continue;
      if (auto* t = KindCast<T>(c.get())) fn(t);
    }
  }
  // Depth first from this object; inactive objects are searched only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : _transform.Children()) {
      if (T* t = child->GetGameObject().template GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &_transform; t; t = t->Parent()) {
      if (T* c = t->GetGameObject().template GetComponent<T>()) return c;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  // Attaches a component built elsewhere (template loading). Runs Awake and OnEnable now when the object is active
  // and not being built.
  Component* Attach(std::unique_ptr<Component> component);

  // The content entry this object was built from (null for objects made in code); copies are built from it.
  const std::shared_ptr<const ObjectSource>& Source() const { return _source; }
  void SetSource(std::shared_ptr<const ObjectSource> source) { _source = std::move(source); }

 private:
  friend class Engine;
  friend class Transform;
  friend class SceneManager;
  friend void DontDestroyOnLoad(GameObject* object);
  GameObject(Engine& engine, std::string name);

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : _transform.Children()) {
      child->GetGameObject().template CollectInChildren<T>(out, includeInactive);
    }
  }
  // `formerScene`: the scene of the old root, which an object that becomes a root stays in.
  void OnParentChanged(bool wasRoot, Scene* formerScene);
  int RootIndex() const;
  // Runs the enable or disable hooks of this subtree after its effective activity changed.
  void PropagateActive(bool nowActive);

  Engine& _engine;
  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  bool _destroyPending = false;
  bool _torn = false;
  size_t _registryIndex = 0;  // position in the engine's object list
  Scene* _scene = nullptr;    // set on root objects only; the scene outlives its roots
  Transform _transform{*this};
  std::vector<std::unique_ptr<Component>> _components;
  std::shared_ptr<const ObjectSource> _source;
};

template <class T>
T* Component::GetComponent() const {
  return _gameObject->GetComponent<T>();
}

// Removes an object (with its children) or a component at the end of the current frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Removes an object once `seconds` of game time have passed (cancelled if it is destroyed before).
void Destroy(GameObject* object, float seconds);
// Removes an object at once; only for tools and tear-down, never during a frame's walk.
void DestroyImmediate(GameObject* object);
// Keeps a root object alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
