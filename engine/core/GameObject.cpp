/*
 * Builds the object tree and turns changes in it into component hooks. Create and Attach register
 * objects and components with the engine, and SetActive passes a change of effective activity down
 * the subtree through PropagateActive. A scene's root list and a root's _scene pointer state the
 * same fact, so Create, OnParentChanged and DontDestroyOnLoad change both together. The Destroy
 * functions only hand over to the engine, which marks the object and frees it in a flush.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/task/TaskRunner.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name) : _engine(engine), _name(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  Engine& e = parent ? parent->GetGameObject().GetEngine() : Engine::Current();
  GameObject* go = e.NewObject(std::move(name));
  if (parent) {
    go->_transform.SetParent(parent, false);
  } else {
    // No active scene only while the engine tears its scenes down; the object is then cleared with the loose ones.
    Scene* scene = e.Scenes().GetActiveScene();
    // Only a root holds a scene; a child's _scene stays null and GetScene climbs to the root for
    // it.
    go->_scene = scene;
    if (scene) scene->_roots.push_back(go);
  }
  return go;
}

namespace {
GameObject* FindIn(Transform& t, std::string_view name) {
  GameObject& go = t.GetGameObject();
  // An inactive object ends the search of its whole branch, since nothing below it can be active.
  if (!go.ActiveInHierarchy()) return nullptr;
  if (go.Name() == name) return &go;
  for (Transform* c : t.Children()) {
    if (GameObject* found = FindIn(*c, name)) return found;
  }
  return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
  Engine& e = Engine::Current();
  size_t slash = nameOrPath.find('/');
  for (Scene* scene : e.Scenes().LoadedScenes()) {
    for (GameObject* root : scene->Roots()) {
      if (slash != std::string_view::npos) {
        if (root->Name() != nameOrPath.substr(0, slash)) continue;
        // For "A/B/C" the root must be named A and its transform is asked for "B/C"; a miss moves
        // on to the next root named A.
        Transform* t = root->GetTransform().Find(nameOrPath.substr(slash + 1));
        if (t && t->GetGameObject().ActiveInHierarchy()) return &t->GetGameObject();
      } else if (GameObject* found = FindIn(root->GetTransform(), nameOrPath)) {
        return found;
      }
    }
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  for (auto& o : Engine::Current().Objects()) {
    if (o && o->CompareTag(tag) && o->ActiveInHierarchy() && !o->_destroyPending) return o.get();
  }
  return nullptr;
}

void GameObject::SetLayer(int layer) {
  assert(layer >= 0 && layer < 32 && "SetLayer: layers are numbered 0 to 31");
  _layer = layer;
}

bool GameObject::ActiveInHierarchy() const {
  for (const Transform* t = &_transform; t; t = t->Parent()) {
    if (!t->GetGameObject()._activeSelf) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (active == _activeSelf) return;
  // Below an inactive parent the effective activity stays false either way, so only the flag
  // changes and no hook runs.
  bool parentActive = !_transform.Parent() || _transform.Parent()->GetGameObject().ActiveInHierarchy();
  _activeSelf = active;
  if (parentActive) PropagateActive(active);
}

void GameObject::PropagateActive(bool nowActive) {
  if (nowActive && !_activeSelf) return;  // an inactive child stays asleep under an active parent
  // Engine::EndBuild wakes the whole tree once the outermost build ends.
  if (nowActive && _engine.IsBuilding()) return;
  // Copies: a hook may add components or children.
  std::vector<Component*> comps;
  for (auto& c : _components) comps.push_back(c.get());
  for (Component* c : comps) {
    if (c->_destroyed) continue;
    if (nowActive) {
      if (!c->_awoken) {
        // Set before the call, so an Awake that toggles this object's activity can't get Awake run
        // a second time.
        c->_awoken = true;
        c->Awake();
      }
      if (c->_enabled && !c->_enabledCalled && !c->_destroyed) c->CallOnEnable();
    } else {
      if (c->_enabledCalled) c->CallOnDisable();
      // Outside the check above, so tasks of a component that was already disabled stop as well.
      _engine.Tasks().StopOwnedBy(c->Id());
    }
  }
  for (Transform* child : std::vector<Transform*>(_transform.Children())) {
    GameObject& go = child->GetGameObject();
    // A child with its own flag off is inactive before and after the change, so its subtree gets
    // no hooks.
    if (go._activeSelf) go.PropagateActive(nowActive);
  }
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->_gameObject = this;
  _components.push_back(std::move(component));
  _engine.RegisterComponent(c);
  // Otherwise Awake waits: PropagateActive runs it when the object first becomes active or the
  // build ends.
  if (!_engine.IsBuilding() && ActiveInHierarchy()) {
    c->_awoken = true;
    c->Awake();
    if (c->_enabled && !c->_destroyed && !c->_enabledCalled) c->CallOnEnable();
  }
  return c;
}

Scene* GameObject::GetScene() const {
  const Transform* t = &_transform;
  while (t->Parent()) t = t->Parent();
  return t->GetGameObject()._scene;
}

void GameObject::OnParentChanged(bool wasRoot, Scene* formerScene) {
  if (wasRoot && _transform.Parent()) {
    if (_scene) {
      auto& roots = _scene->_roots;
      roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
    }
    _scene = nullptr;
  } else if (!wasRoot && !_transform.Parent()) {
    // Detaching is no move between scenes: a widget of the main scene must not die with the map that is active.
    Scene* scene = formerScene ? formerScene : _engine.Scenes().GetActiveScene();
    _scene = scene;
    if (scene) scene->_roots.push_back(this);
  }
}

// Position among the scene's roots; 0 without a scene, which includes every child.
int GameObject::RootIndex() const {
  if (!_scene) return 0;
  auto& roots = _scene->_roots;
  return static_cast<int>(std::find(roots.begin(), roots.end(), this) - roots.begin());
}

void Destroy(GameObject* object) {
  if (object) object->GetEngine().MarkDestroy(object);
}

void Destroy(Component* component) {
  if (component) component->GetGameObject().GetEngine().MarkDestroy(component);
}

void Destroy(GameObject* object, float seconds) {
  if (object) object->GetEngine().MarkDestroy(object, seconds);
}

void DestroyImmediate(GameObject* object) {
  if (object) object->GetEngine().DestroyNow(object);
}

void DontDestroyOnLoad(GameObject* object) {
  // The whole tree is kept, so a child passed in moves its root.
  Transform* root = object->GetTransform().Root();
  GameObject& go = root->GetGameObject();
  Scene* kept = go.GetEngine().Scenes().KeptScene();
  // Already kept: going on would take the root out and append it again, changing its place among
  // the roots.
  if (go._scene == kept) return;
  if (go._scene) {
    auto& roots = go._scene->_roots;
    roots.erase(std::remove(roots.begin(), roots.end(), &go), roots.end());
  }
  go._scene = kept;
  kept->_roots.push_back(&go);
}

}  // namespace engine
