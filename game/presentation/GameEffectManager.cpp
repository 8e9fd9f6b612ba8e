/*
 * Maps effect names to templates and shows them, reusing one instance for each preloaded name and
 * instantiating the rest per call. Load fills the name map and then runs Preload, which needs it.
 * Both ShowEffect overloads go through ShowEffectCore, which finds or makes the object and places
 * it; the timed one then arranges its end. An entry in _preloadEffects marks a name as reusable,
 * even while its handle is dead, and _timers holds at most one hide timer per such name.
 */
#include "game/presentation/GameEffectManager.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/core/Log.h"
#include "game/core/Scheduler.h"
#include "game/core/Timer.h"

namespace tolvek {

namespace {
// Destruction is deferred, so a handle can still reach an object that is already on its way out;
// that object must count as gone.
bool Usable(const engine::Weak<engine::GameObject>& w) { return w && !w->IsDestroyPending(); }
}  // namespace

const std::vector<std::string>& GameEffectManager::CodeEffectNames() {
  static const std::vector<std::string> names = {P_TARGET_DEATH, P_STUNNED,           P_KILL_TARGET,      P_AMBUSH,
                                                 P_RESUSCITATE,  P_BACKSTAB,          P_LIGHTNING_STRIKE, P_BLOOD,
                                                 P_DASH,         P_FIREBALL_EXPLOSION};
  return names;
}

engine::Task GameEffectManager::Load() {
  auto op = engine::AssetStore::Current().LoadByLabel(C_EFFECT_LABEL, [this](const engine::Asset& asset) {
    if (asset.kind != "template") {
      Log::Error("GameEffectManager: \"" + asset.key + "\" is labelled effect but is a " + asset.kind +
                 ", not a template");
      return;
    }
    const nlohmann::json& doc = asset.Json();
    const nlohmann::json* root = doc.is_object() && doc.contains("root") ? &doc["root"] : nullptr;
    const bool named = root && root->is_object() && root->contains("name") && (*root)["name"].is_string();
    // A template whose root has no string name goes by its asset key. When two templates share a
    // name, the one loaded last wins.
    const std::string name = named ? (*root)["name"].get<std::string>() : asset.key;
    _skillGos[name] = asset.key;
  });
  co_await op;
  if (op->Failed()) Log::Error("GameEffectManager: " + op->Error());
  co_await Preload();
}

engine::Transform& GameEffectManager::EnsureDefaultParent() {
  if (!Usable(_defaltEffectParent)) {
    engine::GameObject* go = engine::GameObject::Create(C_PRELOAD_PARENT);
    // The parked instances serve every map; a scene switch must not take them along.
    engine::DontDestroyOnLoad(go);
    _defaltEffectParent = go;
  }
  return _defaltEffectParent->GetTransform();
}

engine::GameObject* GameEffectManager::DefaultParent() const { return _defaltEffectParent.Get(); }

// Also replaces a dead handle under the same name. On failure the map is left as it was, so a name
// that never got an instance is later instantiated per call like the others.
engine::GameObject* GameEffectManager::MakePreloaded(const std::string& name) {
  auto it = _skillGos.find(name);
  if (it == _skillGos.end()) return nullptr;
  engine::GameObject* go = engine::AssetStore::Current().Instantiate(it->second, &EnsureDefaultParent());
  if (!go) return nullptr;
  go->SetActive(false);
  _preloadEffects[name] = go;
  return go;
}

engine::Task GameEffectManager::Preload() {
  EnsureDefaultParent();
  for (const std::string& name : _preloadEffectNames) {
    if (!HasEffect(name)) {
      Log::Error("GameEffectManager: the reusable effect \"" + name + "\" has no template labelled effect");
      continue;
    }
    MakePreloaded(name);
    // Making one instance per frame spreads the cost of instantiating over start-up.
    co_await engine::EndOfFrame{};
  }
}

std::vector<std::string> GameEffectManager::EffectNames() const {
  std::vector<std::string> names;
  for (const auto& [name, key] : _skillGos) names.push_back(name);
  return names;
}

std::string GameEffectManager::TemplateKey(const std::string& name) const {
  auto it = _skillGos.find(name);
  return it == _skillGos.end() ? std::string() : it->second;
}

engine::GameObject* GameEffectManager::PreloadedInstance(const std::string& name) const {
  auto it = _preloadEffects.find(name);
  return it == _preloadEffects.end() ? nullptr : it->second.Get();
}

engine::GameObject* GameEffectManager::ShowEffectCore(const std::string& name, engine::Vec3 pos,
                                                      engine::Transform* parent, bool& reusable) {
  reusable = false;
  if (name.empty()) return nullptr;  // configuration rows without an effect name it so
  auto found = _skillGos.find(name);
  if (found == _skillGos.end()) {
    if (_reported.insert(name).second) Log::Error("GameEffectManager: no effect \"" + name + "\" was loaded");
    return nullptr;
  }
  engine::GameObject* go = nullptr;
  auto pooled = _preloadEffects.find(name);
  if (pooled != _preloadEffects.end()) {
    // There is one instance per reusable name, so showing it again takes it away from wherever it
    // is still playing.
    go = Usable(pooled->second) ? pooled->second.Get() : MakePreloaded(name);
    if (!go) return nullptr;
    reusable = true;
    // This showing decides when it goes: an earlier one's hide timer must not cut it short.
    if (auto timer = _timers.find(name); timer != _timers.end()) {
      // Erasing the entry alone would only drop this reference to the timer, hence the Destroy.
      // The entry may also be left from an instance that died before its timer fired.
      timer->second->Destroy();
      _timers.erase(timer);
    }
    // Off and on again: every part of the effect plays from its start.
    go->SetActive(false);
    go->SetActive(true);
    if (parent) {
      go->GetTransform().SetParent(parent);
      go->GetTransform().SetRotation(parent->Rotation());
    } else if (go->GetTransform().Parent() != &EnsureDefaultParent()) {
      // Shown in the world: it must not stay on whatever object it rode on last and move or die with it.
      go->GetTransform().SetParent(&EnsureDefaultParent());
    }
  } else {
    go = engine::AssetStore::Current().Instantiate(found->second, parent);
    if (!go) return nullptr;
  }
  // Comes after the parent is settled, since a local position is relative to it: pos (0, 1, 0) is
  // one unit along the parent's y axis with a parent, and a fixed world point without one.
  if (parent) {
    go->GetTransform().SetLocalPosition(pos);
  } else {
    go->GetTransform().SetPosition(pos);
  }
  return go;
}

engine::GameObject* GameEffectManager::ShowEffect(const std::string& name, engine::Vec3 pos,
                                                  engine::Transform* parent) {
  bool reusable = false;
  return ShowEffectCore(name, pos, parent, reusable);
}

engine::GameObject* GameEffectManager::ShowEffect(const std::string& name, engine::Vec3 pos, float delayToDestroy,
                                                  engine::Transform* parent) {
  bool reusable = false;
  engine::GameObject* go = ShowEffectCore(name, pos, parent, reusable);
  // The negated comparison also catches NaN, which like a zero or negative delay leaves the effect
  // showing with no end arranged.
  if (!go || !(delayToDestroy > 0.f)) return go;
  engine::Weak<engine::GameObject> handle(go);
  if (reusable) {
    // Leaves the caller's parent, whose death would otherwise take the shared instance along.
    // ShowEffectCore has already removed the old timer, so the assignment below replaces no
    // pending one.
    go->GetTransform().SetParent(&EnsureDefaultParent(), true);
    // The effect owns its hide timer: a pooled effect that dies early takes the timer with it.
    _timers[name] = Scheduler::Instance().AddTimeout(go, delayToDestroy, [this, handle, name] {
      if (engine::GameObject* g = handle.Get()) g->SetActive(false);
      _timers.erase(name);
    });
  } else {
    engine::Destroy(go, delayToDestroy);
  }
  return go;
}

void GameEffectManager::Clear() {
  // The callbacks capture this and would still hide objects and erase entries after the reset, so
  // the timers are destroyed first.
  for (auto& [name, timer] : _timers) timer->Destroy();
  _timers.clear();
  _skillGos.clear();
  _preloadEffects.clear();
  _defaltEffectParent.Reset();
  _reported.clear();
}

}  // namespace tolvek
