/*
 * Builds live object trees from scene and template JSON, and copies existing objects by building
 * them again from the entry they were loaded from. A run sits between the engine's BeginBuild and
 * EndBuild: BuildObject creates the tree depth first, reference fields queue their lookups in a
 * FieldContext, ResolveAll settles those, and RecordSources notes where the objects came from so
 * they can be cloned later. One Build holds the state of a run, with a separate context for each
 * nested template instance, because reference paths are local to a file. Bad content throws
 * BuildError, which the entry points turn into a failed Status or Result.
 */
#include "engine/assets/ObjectLoader.h"

#include <map>
#include <memory>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ContentLimits.h"
#include "engine/assets/JsonValueText.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

using nlohmann::json;

// Unwinds the recursive build from whatever depth the bad content was found at. The message
// already carries the file and the place, so the entry points return it unchanged.
struct BuildError {
  std::string message;
};

// One build: every context made for it (the file's own and those of nested templates) lives until references are
// resolved at the end.
class Build {
 public:
  // What the objects built through one context record as their source.
  struct SourceInfo {
    // Shared ownership matters here: the recorded entry is a raw pointer into this document, so
    // the document has to live as long as an object's source refers to it.
    std::shared_ptr<const json> document;
    bool fromTemplate = false;
    // A holder rather than the object itself, because the context must exist before the root that
    // is built through it.
    std::shared_ptr<GameObject*> templateRoot;  // filled once the template's root exists
    Weak<GameObject> fixedRoot;                 // a copy's objects keep their original's file space
  };

  Build(AssetStore& store, Engine& engine) : _store(store), _engine(engine) {}

  // Contexts are held by unique_ptr, so the returned reference and the address used as key in
  // _infos stay valid when the vector grows. Deferred resolves capture that reference too.
  FieldContext& NewContext(std::string file, FieldContext::Resolver resolver, SourceInfo info) {
    _contexts.push_back(std::make_unique<FieldContext>(std::move(file), std::move(resolver)));
    _infos[_contexts.back().get()] = std::move(info);
    return *_contexts.back();
  }

  // Gives every built object its source; an object made from a nested template takes the outer entry, which names
  // the template and its overrides.
  void RecordSources() {
    // Order decides here: a nested template's root appears twice in _built, first with the
    // template's entry and then with the outer one, and the later SetSource is the one that stays.
    for (const Built& b : _built) {
      const SourceInfo& info = _infos.at(b.ctx);
      auto src = std::make_shared<ObjectSource>();
      src->document = info.document;
      src->entry = b.entry;
      src->file = b.ctx->File();
      src->fromTemplate = info.fromTemplate;
      if (info.templateRoot && *info.templateRoot) src->templateRoot = Weak<GameObject>(*info.templateRoot);
      // For a clone, templateRoot is null and this handle carries the original's root over, so a
      // copy of a copy still looks up its paths from that same root.
      if (info.fixedRoot) src->templateRoot = info.fixedRoot;
      b.object->SetSource(std::move(src));
    }
  }

  // Creates the object for one entry, then applies its fields, then its children. The parent is
  // null for scene roots, and `path` is the parent's path, used for messages.
  GameObject* BuildObject(const json& j, Transform* parent, FieldContext& ctx, const std::string& path, int depth) {
    // Roots are depth 0, so depth 64 is still accepted and 65 is refused.
    if (depth > C_MAX_OBJECT_DEPTH)
      Fail(ctx, path, "objects nested deeper than " + std::to_string(C_MAX_OBJECT_DEPTH) + " levels");
    if (!j.is_object()) Fail(ctx, path, "an object entry must be a JSON object");
    std::string name = "GameObject";
    if (j.contains("name")) {
      if (!j["name"].is_string()) Fail(ctx, path, "\"name\" must be a text");
      name = j["name"].get<std::string>();
    }
    std::string here = path.empty() ? name : path + "/" + name;
    GameObject* go = nullptr;
    if (j.contains("template")) {
      if (!j["template"].is_string()) Fail(ctx, here, "\"template\" must be a template key");
      go = BuildNestedTemplate(j["template"].get<std::string>(), parent, ctx, here, depth);
      // Only a written name renames the instance; without one the template root keeps the name
      // from its own file.
      go->SetName(name == "GameObject" && !j.contains("name") ? go->Name() : name);
    } else {
      go = GameObject::Create(name, parent);
    }
    if (!parent) _roots.push_back(go);
    // Noted before fields and children are read, so a failure there can still destroy the tree.
    // The template and clone paths need it because an object built under a parent does not appear
    // in _roots.
    if (depth == 0 && !_top) _top = go;
    // Keeps the address of the entry inside the shared document, not a copy of it. For a template
    // instance this comes after the inner build's own record, which RecordSources relies on.
    if (_infos.at(&ctx).document) _built.push_back({go, &ctx, &j});
    ctx.SetObjectPath(here);
    ApplyObjectFields(j, *go, ctx, here);
    if (j.contains("children")) {
      if (!j["children"].is_array()) Fail(ctx, here, "\"children\" must be an array");
      // Child entries create new objects. On a template instance they are added beside the
      // template's own children; a matching name does not merge them.
      for (auto& child : j["children"]) BuildObject(child, &go->GetTransform(), ctx, here, depth + 1);
    }
    return go;
  }

  // Run this only when the whole tree exists and the root holder is filled; before that, a
  // template's resolver returns null and its references would be reported as missing.
  void ResolveAll() {
    for (auto& ctx : _contexts) {
      for (auto& d : ctx->DeferredResolves()) {
        std::string err = d.resolve();
        if (!err.empty()) throw BuildError{ctx->File() + ": " + d.place + ": " + err};
      }
    }
  }

  const std::vector<GameObject*>& Roots() const { return _roots; }
  GameObject* Top() const { return _top; }

  [[noreturn]] static void Fail(const FieldContext& ctx, const std::string& where, const std::string& what) {
    throw BuildError{ctx.File() + ": object \"" + where + "\": " + what};
  }

 private:
  // Builds the template's root under `parent` through a context of its own, so references inside
  // the template are looked up from its root. The caller then applies the instance's entry on top.
  GameObject* BuildNestedTemplate(const std::string& key, Transform* parent, FieldContext& outer,
                                  const std::string& here, int depth) {
    const Asset* asset = _store.Get(key);
    if (!asset || asset->kind != "template") Fail(outer, here, "unknown template \"" + key + "\"");
    // Counts templates currently open inside one another, not templates used in total: it is
    // lowered again on return, so twenty siblings using one template are fine, while a seventeenth
    // level fails.
    if (++_templateDepth > 16) Fail(outer, here, "templates nest deeper than 16 levels (a template includes itself?)");
    const json& doc = asset->Json();
    if (!doc.is_object() || !doc.contains("root")) Fail(outer, here, "template \"" + key + "\" has no \"root\"");
    auto rootHolder = std::make_shared<GameObject*>(nullptr);
    FieldContext& inner = NewContext(
        asset->path,
        [rootHolder](const std::string& p) -> GameObject* {
          GameObject* root = *rootHolder;
          if (!root) return nullptr;
          if (p.empty()) return root;
          Transform* t = root->GetTransform().Find(p);
          return t ? &t->GetGameObject() : nullptr;
        },
        SourceInfo{asset->SharedJson(), true, rootHolder, {}});
    // The nested template's own objects are not roots of the outer build.
    size_t rootsBefore = _roots.size();
    // The template root counts as one level below its instance: used at depth 3, it is checked as
    // depth 4. Nesting through templates therefore uses up the same depth limit.
    GameObject* go = BuildObject(doc["root"], parent, inner, "", depth + 1);
    // With no parent, the inner build has just added this object to _roots, and BuildObject adds
    // it again after returning. Trimming leaves one entry, so the scene does not wake or destroy
    // it twice.
    _roots.resize(rootsBefore);
    *rootHolder = go;
    --_templateDepth;
    return go;
  }

  // Applies what the entry states and leaves the rest alone, so an instance keeps its template's
  // values for the keys it omits. All keys are checked before the first value is set.
  void ApplyObjectFields(const json& j, GameObject& go, FieldContext& ctx, const std::string& here) {
    static const char* known[] = {"name",     "tag",   "layer",      "active",   "position",
                                  "rotation", "scale", "components", "children", "template"};
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool ok = false;
      for (const char* k : known) ok = ok || it.key() == k;
      if (!ok) Fail(ctx, here, "unknown key \"" + it.key() + "\"");
    }
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) Fail(ctx, here, "\"tag\" must be a text");
      go.SetTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
      const json& l = j["layer"];
      // Stays -1 when the value is neither a whole number nor a text, so the range check below
      // rejects other kinds as well.
      int layer = -1;
      if (l.is_number_integer()) layer = l.get<int>();
      if (l.is_string()) layer = LayerMask::NameToLayer(l.get<std::string>());
      if (layer < 0 || layer > 31) Fail(ctx, here, "\"layer\" " + JsonValueText(l) + " is not a layer number or name");
      go.SetLayer(layer);
    }
    Transform& t = go.GetTransform();
    // Returns false when the key is absent, which leaves that part of the pose untouched; a
    // malformed value throws instead of returning.
    auto vec = [&](const char* key, Vec3& out) {
      if (!j.contains(key)) return false;
      std::string err = FieldReader<Vec3>::Read(j[key], out, ctx);
      if (!err.empty()) Fail(ctx, here, std::string("\"") + key + "\": " + err);
      return true;
    };
    Vec3 v;
    if (vec("position", v)) t.SetLocalPosition(v);
    if (vec("rotation", v)) t.SetLocalEulerAngles(v);
    if (vec("scale", v)) t.SetLocalScale(v);
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) Fail(ctx, here, "\"active\" must be true or false");
      go.SetActive(j["active"].get<bool>());
    }
    if (j.contains("components")) {
      if (!j["components"].is_array()) Fail(ctx, here, "\"components\" must be an array");
      for (auto& c : j["components"]) ApplyComponent(c, go, ctx, here);
    }
  }

  // Finds or adds the component an entry names, then reads its fields. Plain values are written at
  // once, while references only leave a pending resolve behind.
  void ApplyComponent(const json& c, GameObject& go, FieldContext& ctx, const std::string& here) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      Fail(ctx, here, "a component entry needs a \"type\" text");
    }
    std::string type = c["type"].get<std::string>();
    const ComponentRegistry::TypeInfo* info = ComponentRegistry::Global().Find(type);
    if (!info) Fail(ctx, here, "unknown component type \"" + type + "\"");
    for (auto it = c.begin(); it != c.end(); ++it) {
      if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled") {
        Fail(ctx, here, "component " + type + ": unknown key \"" + it.key() + "\"");
      }
    }
    // A template's component of the same type takes the overrides; otherwise a new one is added.
    Component* target = nullptr;
    // Created even when an existing component takes the overrides, because its dynamic type is
    // what the search compares; in that case it is discarded.
    auto made = info->create();
    for (auto& existing : go.Components()) {
      if (typeid(*existing) == typeid(*made)) target = existing.get();
    }
    if (!target) target = go.Attach(std::move(made));
    if (c.contains("enabled")) {
      if (!c["enabled"].is_boolean()) Fail(ctx, here, "component " + type + ": \"enabled\" must be true or false");
      target->SetEnabled(c["enabled"].get<bool>());
    }
    if (!c.contains("fields")) return;
    const json& fields = c["fields"];
    if (!fields.is_object()) Fail(ctx, here, "component " + type + ": \"fields\" must be an object");
    // nlohmann::json objects iterate in key order by default, so a field reader must not count on
    // the order written in the file.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      const auto* binding = info->FindField(it.key());
      std::string place = "object \"" + here + "\": component " + type + ": field \"" + it.key() + "\"";
      if (!binding) throw BuildError{ctx.File() + ": " + place + ": no such field"};
      // An instance overriding a template's field replaces the template's pending references into it: they would
      // write into storage the new value has replaced, after the override.
      DropDeferred(target, it.key());
      // Taken after DropDeferred, which can shrink this very list. If two resolves are pending and
      // a list field queues three more, indices 2 to 4 are the ones labelled below.
      size_t before = ctx.DeferredResolves().size();
      std::string err = binding->read(*target, it.value(), ctx);
      if (!err.empty()) throw BuildError{ctx.File() + ": " + place + ": " + err};
      for (size_t i = before; i < ctx.DeferredResolves().size(); ++i) {
        auto& d = ctx.DeferredResolves()[i];
        d.place = place;
        // This pair is the key DropDeferred matches on. The reader cannot fill it in, as it sees
        // only the member it writes and not the component or field name.
        d.component = target;
        d.field = it.key();
      }
    }
  }

  // Searches every context, since the template's pending reference sits in the inner context while
  // the override is read through the outer one.
  void DropDeferred(const Component* component, const std::string& field) {
    for (auto& ctx : _contexts) {
      std::erase_if(ctx->DeferredResolves(),
                    [&](const FieldContext::Deferred& d) { return d.component == component && d.field == field; });
    }
  }

  struct Built {
    GameObject* object;
    const FieldContext* ctx;
    const json* entry;
  };

  AssetStore& _store;
  [[maybe_unused]] Engine& _engine;
  std::vector<std::unique_ptr<FieldContext>> _contexts;
  // Keyed by context address; an entry is added with its context in NewContext, which is why the
  // lookups can use at().
  std::map<const FieldContext*, SourceInfo> _infos;
  std::vector<Built> _built;
  std::vector<GameObject*> _roots;
  GameObject* _top = nullptr;
  int _templateDepth = 0;
};

// `p` as a path whose first part names one of `roots`.
GameObject* FindInRoots(const std::vector<GameObject*>& roots, const std::string& p) {
  // For "Car/Body/Wheel" the first part is "Car" and the rest "Body/Wheel" is searched below it.
  // Several roots may share a name: if the rest is not found under one, the next is tried.
  size_t slash = p.find('/');
  std::string first = p.substr(0, slash);
  for (GameObject* root : roots) {
    if (root->Name() != first) continue;
    if (slash == std::string::npos) return root;
    Transform* t = root->GetTransform().Find(p.substr(slash + 1));
    if (t) return &t->GetGameObject();
  }
  return nullptr;
}

// The path of `object` below `ancestor` ("" for the ancestor itself); false when it is not below it.
bool PathBelow(const GameObject* ancestor, const GameObject* object, std::string& path) {
  // Collected from the object upwards and joined in reverse: for Wheel in Body in the ancestor
  // Car, the list is Wheel, Body and the path "Body/Wheel".
  std::vector<const std::string*> names;
  for (const Transform* t = &object->GetTransform(); t; t = t->Parent()) {
    if (&t->GetGameObject() == ancestor) {
      path.clear();
      for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + **it;
      return true;
    }
    names.push_back(&t->GetGameObject().Name());
  }
  return false;
}

// What the copy takes over from its original as it is now: identity, activity and local pose, down the tree as far
// as both trees still have the same shape.
void CopyLiveState(const GameObject& from, GameObject& to) {
  to.SetName(from.Name());
  to.SetTag(from.Tag());
  to.SetLayer(from.Layer());
  Transform& t = to.GetTransform();
  t.SetLocalPosition(from.GetTransform().LocalPosition());
  t.SetLocalRotation(from.GetTransform().LocalRotation());
  t.SetLocalScale(from.GetTransform().LocalScale());
  to.SetActive(from.ActiveSelf());
  const auto& a = from.GetTransform().Children();
  const auto& b = to.GetTransform().Children();
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    // Children are paired by position and must also agree in name. With A, B on one side and A, C
    // on the other, only A is followed, and the second pair keeps what the file gave it.
    if (a[i]->GetGameObject().Name() == b[i]->GetGameObject().Name()) {
      CopyLiveState(a[i]->GetGameObject(), b[i]->GetGameObject());
    }
  }
}

}  // namespace

// Copies the document into shared ownership, so the entries recorded on the objects do not depend
// on the caller's json.
Status ObjectLoader::BuildScene(const json& doc, const std::string& file, AssetStore& store) {
  return BuildScene(std::make_shared<const json>(doc), file, store);
}

// Builds all objects of a scene as one unit: a single bad entry or reference removes the roots
// built so far and fails the whole scene.
Status ObjectLoader::BuildScene(const std::shared_ptr<const json>& shared, const std::string& file, AssetStore& store) {
  const json& doc = *shared;
  Engine& engine = Engine::Current();
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    return Status::Failure(file + ": a scene needs an \"objects\" array");
  }
  Build build(store, engine);
  FieldContext& ctx = build.NewContext(
      file, [&build](const std::string& p) { return FindInRoots(build.Roots(), p); },
      Build::SourceInfo{shared, false, nullptr, {}});
  engine.BeginBuild();
  try {
    // All roots go through one context, so a reference may name a root that comes later in the
    // array.
    for (auto& o : doc["objects"]) build.BuildObject(o, nullptr, ctx, "", 0);
    build.ResolveAll();
    build.RecordSources();
  } catch (const BuildError& e) {
    // EndBuild is called on the failure path as well, to match BeginBuild, and before the partial
    // objects are destroyed.
    engine.EndBuild(nullptr);
    for (GameObject* root : build.Roots()) DestroyImmediate(root);
    return Status::Failure(e.message);
  }
  engine.EndBuild(nullptr);
  // Waking waits until every root is built and its references are resolved, so no object wakes
  // while a later one is still missing.
  for (GameObject* root : build.Roots()) engine.WakeTree(root);
  return Status::Success();
}

Result<GameObject*> ObjectLoader::BuildTemplate(const json& doc, const std::string& file, Transform* parent,
                                                AssetStore& store) {
  return BuildTemplate(std::make_shared<const json>(doc), file, parent, store);
}

// Builds one template under `parent`, which may be null. Unlike a scene, references start at the
// template's root: an empty path means the root itself, and other paths leave out its name.
Result<GameObject*> ObjectLoader::BuildTemplate(const std::shared_ptr<const json>& shared, const std::string& file,
                                                Transform* parent, AssetStore& store) {
  const json& doc = *shared;
  Engine& engine = Engine::Current();
  if (!doc.is_object() || !doc.contains("root")) {
    return Result<GameObject*>::Failure(file + ": a template needs a \"root\" object");
  }
  Build build(store, engine);
  auto rootHolder = std::make_shared<GameObject*>(nullptr);
  FieldContext& ctx = build.NewContext(
      file,
      [rootHolder](const std::string& p) -> GameObject* {
        GameObject* root = *rootHolder;
        if (!root) return nullptr;
        if (p.empty()) return root;
        Transform* t = root->GetTransform().Find(p);
        return t ? &t->GetGameObject() : nullptr;
      },
      Build::SourceInfo{shared, true, rootHolder, {}});
  engine.BeginBuild();
  GameObject* root = nullptr;
  try {
    root = build.BuildObject(doc["root"], parent, ctx, "", 0);
    *rootHolder = root;
    build.ResolveAll();
    build.RecordSources();
  } catch (const BuildError& e) {
    engine.EndBuild(nullptr);
    // Destroys only the tree made by this build; `parent` and its other children belong to the
    // caller.
    DestroyImmediate(build.Top());
    return Result<GameObject*>::Failure(e.message);
  }
  engine.EndBuild(root);
  return Result<GameObject*>::Success(root);
}

// Rebuilds the object from its recorded entry and then lays the original's live name, tag, layer,
// pose and activity over it. Component fields come from the content, so values changed on
// components at run time are not carried over.
Result<GameObject*> ObjectLoader::CloneObject(const GameObject& original, Transform* parent, AssetStore& store) {
  const std::shared_ptr<const ObjectSource>& src = original.Source();
  if (!src || !src->document || !src->entry) {
    return Result<GameObject*>::Failure(
        "\"" + original.Name() + "\" was made in code, not loaded from content; there is nothing to copy it from");
  }
  Engine& engine = Engine::Current();
  Build build(store, engine);
  auto copyHolder = std::make_shared<GameObject*>(nullptr);
  // Weak handles: a field resolved after the original went away must not reach freed objects.
  GameObject& live = const_cast<GameObject&>(original);
  Weak<GameObject> originalRef(&live);
  Weak<GameObject> fileRoot = src->templateRoot;
  Weak<GameObject> sceneAnchor(&live.GetTransform().Root()->GetGameObject());
  const bool fromTemplate = src->fromTemplate;
  // Paths are resolved in the original's file, then mapped into the copy when they land inside the original.
  auto resolver = [=](const std::string& p) -> GameObject* {
    GameObject* target = nullptr;
    if (fromTemplate) {
      GameObject* root = fileRoot.Get();
      if (!root) return nullptr;
      Transform* t = p.empty() ? &root->GetTransform() : root->GetTransform().Find(p);
      target = t ? &t->GetGameObject() : nullptr;
    } else {
      GameObject* anchor = sceneAnchor.Get();
      Scene* s = anchor ? anchor->GetScene() : nullptr;
      target = s ? FindInRoots(s->Roots(), p) : nullptr;
    }
    GameObject* orig = originalRef.Get();
    std::string below;
    // A reference that lands inside the original is moved to the same place in the copy: cloning
    // Car, one to its Body yields the copy's Body. One to an object outside, such as Road, keeps
    // pointing at that object.
    if (target && orig && *copyHolder && PathBelow(orig, target, below)) {
      if (below.empty()) return *copyHolder;
      Transform* t = (*copyHolder)->GetTransform().Find(below);
      return t ? &t->GetGameObject() : nullptr;
    }
    return target;
  };
  FieldContext& ctx =
      build.NewContext(src->file, resolver, Build::SourceInfo{src->document, fromTemplate, nullptr, fileRoot});
  engine.BeginBuild();
  GameObject* copy = nullptr;
  try {
    copy = build.BuildObject(*src->entry, parent, ctx, "", 0);
    *copyHolder = copy;
    build.ResolveAll();
    build.RecordSources();
  } catch (const BuildError& e) {
    engine.EndBuild(nullptr);
    DestroyImmediate(build.Top());
    return Result<GameObject*>::Failure(e.message);
  }
  // Done after references are resolved, because that step finds objects in the copy by name and
  // this one may rename them.
  CopyLiveState(original, *copy);
  engine.EndBuild(copy);
  return Result<GameObject*>::Success(copy);
}

}  // namespace engine
