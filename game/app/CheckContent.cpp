
/*
 * Loads the configuration and then, for each configured sub-level, its map scene and style scene
 * in a private engine, and gathers what is wrong into one result instead of stopping at the first
 * fault. Each map is judged twice: its JSON is flattened into nodes with world positions, which
 * yields structural problems and a list of points to probe, and then its baked mesh is asked
 * whether those points lie on it and can be reached. The configuration has to be loaded before the
 * first map, since monster and chest ids are looked up in it. Screen layouts, nesting depth and
 * raw component types are checked after the maps, and the run function turns the result into text
 * and an exit code.
 */
#include "game/app/CheckContent.h"
#include <unistd.h>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include "engine/anim/AnimComponents.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ContentLimits.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/model/RenderComponents.h"
#include "game/app/GameApp.h"
#include "game/core/SceneMaster.h"
#include "game/data/ConfigCtl.h"
#include "game/level/GameLayers.h"
#include "game/level/LevelComponents.h"
#include "game/presentation/EffectNameCheck.h"
#include "game/screens/ScreenKeys.h"

namespace tolvek {

namespace {

using nlohmann::json;

// One object of a scene document, with its world placement worked out from the document alone, so the check does
// not depend on what the objects' code does when it wakes.
struct Node {
  // Built from the names alone, so two siblings with the same name share one path. References in
  // the documents are matched against this text.
  std::string path;  // "Monsters/3"
  std::string name;
  std::string tag = "Untagged";
  // World values, already combined with every parent's placement; the document itself stores them
  // relative to the parent.
  engine::Vec3 position;
  engine::Quat rotation;
  engine::Vec3 scale{1.f, 1.f, 1.f};
  // Points into the asset's parsed JSON and owns nothing, so a node must not be used after that
  // document is gone.
  const json* doc = nullptr;

  // The first component of that type, or null; a second one of the same type on the object is not
  // seen.
  const json* Component(const std::string& type) const {
    if (!doc->contains("components") || !(*doc)["components"].is_array()) return nullptr;
    for (const json& c : (*doc)["components"]) {
      if (c.is_object() && c.value("type", "") == type) return &c;
    }
    return nullptr;
  }
  // Null when the component, its fields or the field is absent. A field written as JSON null comes
  // back as a pointer to that null, so callers have to test for both.
  const json* Field(const std::string& type, const std::string& field) const {
    const json* c = Component(type);
    if (!c || !c->contains("fields") || !(*c)["fields"].contains(field)) return nullptr;
    return &(*c)["fields"][field];
  }
};

// All or nothing: unless the value is an array of exactly three numbers the whole fallback is
// used, so [1, 2] or [1, "x", 3] never gives a half-read vector.
engine::Vec3 ReadVec(const json& j, const char* key, engine::Vec3 fallback) {
  if (!j.contains(key)) return fallback;
  const json& v = j[key];
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) return fallback;
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// The objects of one document, flattened. `tooDeep` is the path of the first object found beyond the loader's nesting
// limit (the walk stops there: a damaged file may nest far deeper than the stack allows).
struct Flattened {
  // Parents come before their children, in document order.
  std::vector<Node> nodes;
  std::optional<std::string> tooDeep;
};

// A number member of `j`, or `fallback` when it is absent or not a number: the fields of components whose code has
// not landed load as written, unchecked.
double NumberOr(const json& j, const char* key, double fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

// Adds the object and everything below it to the list, handing the world placement down. An entry
// that is not a JSON object is skipped without a word.
void Collect(const json& j, const Node* parent, int depth, Flattened& flat) {
  if (!j.is_object()) return;
  std::vector<Node>& out = flat.nodes;
  Node n;
  n.doc = &j;
  n.name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "GameObject";
  n.path = parent ? parent->path + "/" + n.name : n.name;
  if (j.contains("tag") && j["tag"].is_string()) n.tag = j["tag"].get<std::string>();
  engine::Vec3 local = ReadVec(j, "position", {});
  engine::Quat localRot = engine::Quat::Euler(ReadVec(j, "rotation", {}));
  engine::Vec3 localScale = ReadVec(j, "scale", {1.f, 1.f, 1.f});
  if (parent) {
    // The parent's scale applies first, then its rotation, then its position. With an unrotated
    // parent at x 10 and scale 2, a child at local x 3 lands at 10 + 3 * 2 = 16.
    engine::Vec3 scaled{local.x * parent->scale.x, local.y * parent->scale.y, local.z * parent->scale.z};
    n.position = parent->position + parent->rotation * scaled;
    n.rotation = parent->rotation * localRot;
    n.scale = {localScale.x * parent->scale.x, localScale.y * parent->scale.y, localScale.z * parent->scale.z};
  } else {
    n.position = local;
    n.rotation = localRot;
    n.scale = localScale;
  }
  // Roots have depth 0, so an object at exactly the limit is still kept. One beyond it is left out
  // along with its children, while the walk goes on with its siblings; only the first such path is
  // remembered.
  if (depth > engine::C_MAX_OBJECT_DEPTH) {
    // Named as the loader names it: the path of the last object within the limit.
    if (!flat.tooDeep) flat.tooDeep = parent ? parent->path : "";
    return;
  }
  // Has to stay ahead of the recursion, both for the parent-first order and because the copy
  // handed to the children is taken from the end of the list.
  out.push_back(n);
  // The vector may grow while the children are collected; keep the parent by value.
  const Node self = out.back();
  if (j.contains("children") && j["children"].is_array()) {
    for (const json& child : j["children"]) Collect(child, &self, depth + 1, flat);
  }
}

// A scene document {"objects": [...]}, or a template's {"root": {...}} seen as a scene of one root.
Flattened Flatten(const json& doc) {
  Flattened flat;
  if (!doc.is_object()) return flat;
  // The list of objects wins when a document has both members; with neither the result is empty,
  // which is not reported here.
  if (doc.contains("objects") && doc["objects"].is_array()) {
    for (const json& o : doc["objects"]) Collect(o, nullptr, 0, flat);
  } else if (doc.contains("root")) {
    Collect(doc["root"], nullptr, 0, flat);
  }
  return flat;
}

std::string Fmt(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}

std::string At(const engine::Vec3& p) { return "(" + Fmt(p.x) + ", " + Fmt(p.y) + ", " + Fmt(p.z) + ")"; }

// How far off the baked mesh a placed point may lie and still count as standing on it: the mesh keeps the agents'
// radius from every wall, so this is a little more than that plus the voxel rounding.
constexpr float kOnMeshReach = 0.6f;

// The whole text must be one int32 number: "12a", "", " 5" and "+5" fail, as does a value out of
// range, while "-3" passes. On false the output is not always untouched: "12a" leaves 12 in it,
// "abc" leaves it as it was.
bool ParseId(const std::string& text, int32_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

// Component types that belong to the play of a map; a style scene holds none of them.
const std::set<std::string>& GameplayTypes() {
  // Matched against the type names as written in the document, so a component renamed in the
  // registry has to be renamed here too.
  static const std::set<std::string> types = {"GameplayCtl",   "GamePlayerCtl",   "GameMonsterCtl", "GamePortal",
                                              "GameJumpPoint", "GameDynamicWall", "GameSkillPoint", "GameEnvBuff",
                                              "GameEnvChest",  "NavMeshSurface",  "NavMeshAgent",   "NavMeshObstacle"};
  return types;
}

// A point the navigation check must find on the mesh.
struct Probe {
  // The defaults let a plain point be given as three values, a thing to touch as four and a jump
  // pad as five.
  Probe(std::string object_, std::string what_, engine::Vec3 position_, bool touch_ = false,
        std::optional<engine::Vec3> landing_ = std::nullopt)
      : object(std::move(object_)), what(std::move(what_)), position(position_), touch(touch_), landing(landing_) {}

  std::string object;
  // Opens the problem's sentence, as in "the portal at (1.00, 0.00, 2.00) is not on the navigation
  // mesh", so it is worded as a noun phrase.
  std::string what;
  engine::Vec3 position;
  bool touch = false;                   // something the player walks into: it must be reachable from the start
  std::optional<engine::Vec3> landing;  // a jump pad's: where the player goes on from once the pad is reached
};

// Writes into the caller's result through a reference, so that result must outlive the checker. It
// keeps nothing else between calls; what one step learns about a map reaches the next through the
// caller's variables.
class Checker {
 public:
  explicit Checker(ContentCheckResult& result) : _result(result) {}

  // An empty object name means the problem concerns the file as a whole, and the object part of
  // the text is dropped.
  void Problem(const std::string& file, const std::string& object, const std::string& reason) {
    _result.Problems.push_back(object.empty() ? file + ": " + reason : file + ": object \"" + object + "\": " + reason);
  }

  // Loads a scene additively and steps frames until it is in; the error text, empty on success.
  std::string LoadScene(engine::Engine& engine, const std::string& key, engine::Scene*& scene) {
    auto op = engine.Scenes().LoadSceneAsync(key, engine::LoadSceneMode::Additive);
    // Loading moves on only as frames run. The cap of ten turns a load that never completes into a
    // reported problem instead of an endless loop.
    for (int i = 0; i < 10 && !op->IsDone(); ++i) engine.Frame();
    if (!op->IsDone()) return "scene \"" + key + "\" did not finish loading";
    if (op->Failed()) return op->Error();
    // Set on success only, so after an error the caller's pointer keeps its null and unloading it
    // does nothing.
    scene = op->GetScene();
    ++_result.ScenesLoaded;
    return {};
  }

  // Takes null for a scene that never loaded. Like the load it steps at most ten frames, but an
  // unload still unfinished by then is not reported.
  void Unload(engine::Engine& engine, engine::Scene* scene) {
    if (!scene) return;
    auto op = engine.Scenes().UnloadSceneAsync(scene);
    for (int i = 0; i < 10 && !op->IsDone(); ++i) engine.Frame();
  }

  // Works on the document alone, so it also runs for a map whose load failed. Besides reporting
  // problems it fills the probes, the player's start and the goal that the navigation check needs;
  // start and goal stay empty when the map has none.
  void CheckMap(const LevelConfig& conf, const engine::Asset& asset, std::vector<Probe>& probes,
                std::optional<engine::Vec3>& start, std::optional<engine::Vec3>& goal, std::string& goalName) {
    const std::string& file = asset.path;
    const Flattened flat = Flatten(asset.Json());
    const std::vector<Node>& nodes = flat.nodes;
    std::map<std::string, const Node*> byPath;
    // The first object with a given path wins, so a reference to a duplicated path means the
    // earlier one. The pointers stay good because the node list no longer grows.
    for (const Node& n : nodes) byPath.emplace(n.path, &n);
    const std::string mapName = "map " + std::to_string(conf.Id) + " (" + conf.MapAssetName + ")";

    int controllers = 0;
    int players = 0;
    bool hasPortal = false;
    bool hasBoss = false;
    int shrines = 0;
    std::map<int32_t, std::string> monsterIds;
    std::map<int32_t, std::string> chestIds;

    // Follows a {"ref": "Path"} value to its object. A null result has already been reported under
    // the owner's name, so callers just skip the probe.
    auto resolve = [&](const Node& owner, const json* ref, const std::string& what) -> const Node* {
      if (!ref || ref->is_null()) {
        Problem(file, owner.path, what + " is not set");
        return nullptr;
      }
      if (!ref->is_object() || !ref->contains("ref") || !(*ref)["ref"].is_string()) {
        Problem(file, owner.path, what + " is not a reference {\"ref\": \"Path\"}");
        return nullptr;
      }
      std::string path = (*ref)["ref"].get<std::string>();
      auto it = byPath.find(path);
      if (it == byPath.end()) {
        Problem(file, owner.path, what + " names \"" + path + "\", which is not an object of the map");
        return nullptr;
      }
      return it->second;
    };

    for (const Node& n : nodes) {
      if (!GameLayers::IsKnownTag(n.tag)) Problem(file, n.path, "tag \"" + n.tag + "\" is not one of the game's tags");
      if (n.Component("GameplayCtl")) ++controllers;
      if (n.Component("GamePlayerCtl")) {
        ++players;
        if (n.tag != GameLayers::TAG_PLAYER) Problem(file, n.path, "the player must be tagged \"Player\"");
        // With several players the last one sets the start; the count after the loop reports the
        // surplus.
        start = n.position;
        probes.push_back({n.path, "the player's start", n.position});
      }
      if (n.Component("GamePortal")) {
        if (hasPortal) Problem(file, n.path, "a second portal; a map has one exit");
        hasPortal = true;
        // Set without a condition, so a portal replaces a boss found earlier as the goal, just as
        // the boss branch leaves a portal's goal alone. The portal wins in either order.
        goal = n.position;
        goalName = "the portal";
        probes.push_back({n.path, "the portal", n.position});
      }
      if (n.Component("GameMonsterCtl")) {
        int32_t id = 0;
        // The three tests form a chain, so a monster gets at most one complaint about its name,
        // and only an id found in the configuration enters the map that detects duplicates.
        if (!ParseId(n.name, id)) {
          Problem(file, n.path, "a monster is named by its monster id; \"" + n.name + "\" is not a number");
        } else if (!ConfigCtl::Instance().FindMonsterConfig(conf.Id, id)) {
          Problem(file, n.path, n.name + " is not a monster id of " + mapName + " in the configuration");
        } else if (auto [it, fresh] = monsterIds.emplace(id, n.path); !fresh) {
          Problem(file, n.path, "monster id " + n.name + " is used twice (also \"" + it->second + "\")");
        }
        if (id == ConfigCtl::C_BOSS_ID) {
          hasBoss = true;
          if (!goal || goalName != "the portal") {
            goal = n.position;
            goalName = "the boss";
          }
        }
        // Not marked as touched: a monster must stand on the mesh, but no way from the start to it
        // is demanded.
        probes.push_back({n.path, "monster " + n.name, n.position});
        if (const json* steps = n.Field("GameMonsterCtl", "Partols"); steps && steps->is_array()) {
          for (size_t i = 0; i < steps->size(); ++i) {
            const json& step = (*steps)[i];
            // Only way-point steps walk somewhere; the other kinds carry an unused point record.
            if (!step.is_object() || NumberOr(step, "PartolType", -1.0) != 0.0) continue;
            // The reference sits two levels down, in the step's point record. When either level is
            // absent the null pointer makes the resolver report the way point as not set.
            const json* point = step.contains("Point") && step["Point"].is_object() && step["Point"].contains("Point")
                                    ? &step["Point"]["Point"]
                                    : nullptr;
            std::string what = "patrol step " + std::to_string(i) + "'s way point";
            if (const Node* p = resolve(n, point, what)) probes.push_back({n.path, what + " " + p->path, p->position});
          }
        }
        if (const json* points = n.Field("GameMonsterCtl", "_runAwayPoints"); points && points->is_array()) {
          for (size_t i = 0; i < points->size(); ++i) {
            const json& info = (*points)[i];
            std::string what = "runaway point " + std::to_string(i);
            // One level shallower than a patrol step: the entry's own point member is the
            // reference.
            const json* point = info.is_object() && info.contains("Point") ? &info["Point"] : nullptr;
            if (const Node* p = resolve(n, point, what)) probes.push_back({n.path, what + " " + p->path, p->position});
            // The fallback of -1 lies outside the range, so an absent or non-numeric value is
            // reported by the same test. Both ends are allowed: 0 and 1 pass, 50 does not.
            auto percent = info.is_object() ? NumberOr(info, "Percent", -1.0) : -1.0;
            if (percent < 0.0 || percent > 1.0) Problem(file, n.path, what + ": Percent must lie in 0 to 1");
          }
        }
      }
      if (n.Component("GameSkillPoint")) {
        ++shrines;
        probes.push_back({n.path, "the skill shrine", n.position, true});
      }
      if (n.Component("GameJumpPoint")) {
        // A pad gives two probes: its landing, which only has to be on the mesh, and the pad,
        // which must also be reached and carries the landing so that the search can go on from
        // there. When the reference does not resolve, neither is added.
        if (const Node* p = resolve(n, n.Field("GameJumpPoint", "_jumpPoint"), "_jumpPoint")) {
          probes.push_back({n.path, "the landing point " + p->path, p->position});
          probes.push_back({n.path, "the jump pad", n.position, true, p->position});
        }
      }
      if (n.Component("GameEnvBuff")) probes.push_back({n.path, "the pickup", n.position, true});
      if (n.Component("GameEnvChest")) {
        probes.push_back({n.path, "chest " + n.name, n.position, true});
        int32_t id = 0;
        // The same chain as for monsters, but with a separate id map, so a chest and a monster may
        // share a number.
        if (!ParseId(n.name, id)) {
          Problem(file, n.path, "a chest is named by its prop id; \"" + n.name + "\" is not a number");
        } else if (!ConfigCtl::Instance().FindLevelPropReward(conf.Id, id)) {
          Problem(file, n.path, "chest " + n.name + " has no prop reward for " + mapName + " in the configuration");
        } else if (auto [it, fresh] = chestIds.emplace(id, n.path); !fresh) {
          Problem(file, n.path, "prop id " + n.name + " is used twice (also \"" + it->second + "\")");
        }
      }
    }
    if (controllers != 1)
      Problem(file, "", "a map holds exactly one GameplayCtl, found " + std::to_string(controllers));
    if (players != 1) Problem(file, "", "a map holds exactly one player start, found " + std::to_string(players));
    if (conf.Type == LevelType::Boss && !hasBoss) {
      Problem(file, "", "a boss sub-level needs its boss, a monster named " + std::to_string(ConfigCtl::C_BOSS_ID));
    }
    // Unlike the boss rule above, this holds for every type of sub-level: either way of ending it
    // is enough.
    if (!hasPortal && !hasBoss) Problem(file, "", "neither a portal nor a boss: the sub-level can never end");
    // A Skill sub-level gives its skill choice through a shrine; without one the sub-level is an ordinary map.
    if (conf.Type == LevelType::Skill && shrines == 0) {
      Problem(file, "", "a Skill sub-level needs a skill shrine (an object with GameSkillPoint)");
    }
  }

  // Bakes the map's mesh (when the scene load has not) and asks it for every placed point and for the way out.
  void CheckNavigation(const std::string& file, engine::Scene& scene, const std::vector<Probe>& probes,
                       const std::optional<engine::Vec3>& start, const std::optional<engine::Vec3>& goal,
                       const std::string& goalName) {
    std::vector<engine::NavMeshSurface*> surfaces;
    for (engine::GameObject* root : scene.Roots()) {
      for (auto* s : root->GetComponentsInChildren<engine::NavMeshSurface>(true)) surfaces.push_back(s);
    }
    // With more than one surface the problem is reported and the first one found is still used, so
    // the points are checked all the same; with none there is nothing to ask.
    if (surfaces.size() != 1) {
      Problem(file, "", "a map holds exactly one NavMeshSurface, found " + std::to_string(surfaces.size()));
      if (surfaces.empty()) return;
    }
    engine::NavMeshSurface& surface = *surfaces.front();
    if (!surface.IsBaked() && !surface.Bake()) {
      Problem(file, surface.GetGameObject().Name(), "the navigation mesh does not bake: " + surface.LastError());
      return;
    }
    // Every probe is sampled, touched or not, and this needs no player start. Whether a way leads
    // there is a separate question further down.
    for (const Probe& p : probes) {
      engine::NavMeshHit hit;
      if (!engine::NavMesh::SamplePosition(p.position, kOnMeshReach, &hit)) {
        Problem(file, p.object, p.what + " at " + At(p.position) + " is not on the navigation mesh");
      }
    }
    // Without a start there is nowhere to measure ways from; the missing player has already been
    // reported from the document.
    if (!start) return;
    // Where the player can stand: the start, then the landing of every pad it can walk to (pads throw one way).
    std::vector<engine::Vec3> from{*start};
    // True when a complete path leads to the point from any place the player can stand. If the
    // caller wants it, the end of the first partial path is kept for the message; places are tried
    // in order, so the start's own attempt comes first.
    auto reachable = [&](const engine::Vec3& to, std::optional<engine::Vec3>* nearest) {
      for (const engine::Vec3& f : from) {
        engine::NavMeshPath path;
        engine::NavMesh::CalculatePath(f, to, &path);
        if (path.Status == engine::NavMeshPathStatus::Complete) return true;
        if (nearest && path.Status == engine::NavMeshPathStatus::Partial && !path.Corners.empty() && !*nearest) {
          *nearest = path.Corners.back();
        }
      }
      return false;
    };
    // Repeats until a pass adds no landing, since one pad may open the way to another listed
    // before it. If B is listed before A and is reached only from A's landing, pass one adds A,
    // pass two adds B and pass three finds nothing and ends. Each pad counts once, so pads that
    // throw back to each other cannot keep the loop going.
    std::vector<bool> padUsed(probes.size(), false);
    for (bool grew = true; grew;) {
      grew = false;
      for (size_t i = 0; i < probes.size(); ++i) {
        if (!probes[i].landing || padUsed[i] || !reachable(probes[i].position, nullptr)) continue;
        padUsed[i] = true;
        from.push_back(*probes[i].landing);
        grew = true;
      }
    }
    const std::string fromWhere =
        "from the player's start at " + At(*start) + (from.size() > 1 ? " or a pad's landing" : "");
    // Runs after the pads are settled, so an exit that can only be reached by jumping counts as
    // reachable.
    if (goal) {
      std::optional<engine::Vec3> nearest;
      if (!reachable(*goal, &nearest)) {
        Problem(file, "",
                goalName + " at " + At(*goal) + " cannot be reached " + fromWhere +
                    (nearest ? " (the nearest reachable point is " + At(*nearest) + ")" : ""));
      }
    }
    // Pads are among the touched points, so one that never joined the search above is reported
    // here as out of reach.
    for (const Probe& p : probes) {
      if (p.touch && !reachable(p.position, nullptr)) {
        Problem(file, p.object, p.what + " at " + At(p.position) + " cannot be reached " + fromWhere);
      }
    }
  }

  void CheckStyle(const engine::Asset& asset) {
    for (const Node& n : Flatten(asset.Json()).nodes) {
      if (!n.doc->contains("components") || !(*n.doc)["components"].is_array()) continue;
      for (const json& c : (*n.doc)["components"]) {
        std::string type = c.is_object() ? c.value("type", "") : "";
        // A collider without fields, or without the trigger flag, counts as solid. Triggers are
        // let through.
        bool solid = (type == "BoxCollider" || type == "SphereCollider" || type == "CapsuleCollider") &&
                     !(c.contains("fields") && c["fields"].value("isTrigger", false));
        if (GameplayTypes().count(type) || solid) {
          Problem(asset.path, n.path, "a style scene only dresses its map; " + type + " belongs in the map");
        }
      }
    }
  }

 private:
  ContentCheckResult& _result;
};

}  // namespace

// Problems pile up in the result and the check goes on; it returns early only when another engine
// is running or the configuration is absent or does not load, since the rest depends on those.
ContentCheckResult CheckContent(const std::string& contentDir) {
  ContentCheckResult result;
  Checker check(result);

  // The real code of every component the maps name, above all the navigation bake; stand-ins for the rest.
  GameApp::RegisterAllComponents();

  const bool hadEngine = engine::Engine::HasCurrent();
  if (hadEngine) {
    result.Problems.push_back("check-content needs an engine of its own; another one is running");
    return result;
  }
  // The data folder is never written by the check; it only has to be a path of its own.
  std::string dataDir =
      (std::filesystem::temp_directory_path() / ("tolvek_check_" + std::to_string(::getpid()))).string();
  auto engine = std::make_unique<engine::Engine>(engine::EngineConfig{1, contentDir, dataDir, 1.f / 60.f});
  GameLayers::Apply(*engine);
  GameApp::RegisterAssetKinds(engine->Assets());
  engine->AddSystem<engine::PhysicsWorld>(*engine);
  engine->AddSystem<engine::NavMeshWorld>(*engine);
  engine::AssetStore& assets = engine->Assets();
  // Manifest errors do not end the check: the assets that can be found are still examined.
  for (const std::string& err : assets.ManifestErrors()) result.Problems.push_back(err);

  const engine::Asset* config = assets.Get("c_base");
  if (!config) {
    result.Problems.push_back(contentDir + ": no configuration asset \"c_base\"");
    return result;
  }
  // Fills the shared configuration that the level loop and the map check query, so it has to come
  // before both.
  ConfigLoadResult loaded = ConfigCtl::Instance().LoadFromText(config->Text(), config->path);
  if (!loaded.Ok()) {
    result.Problems.push_back(loaded.Error->Message());
    return result;
  }

  for (std::string& p : CheckEffectNames(assets, config->Json(), config->path)) result.Problems.push_back(std::move(p));

  // Asks the registry whether the surface type has real code. Without it no mesh can be baked, so
  // the navigation part is skipped for all maps and the note says why.
  const auto* surfaceType = engine::ComponentRegistry::Global().Find("NavMeshSurface");
  const bool navigation = surfaceType && !surfaceType->raw;
  if (!navigation) result.NavNote = "NavMeshSurface is still a raw stand-in";
  int navChecked = 0;

  // Levels are walked from 1 to the highest index, so a gap shows up as a level without a list:
  // with levels 1, 2 and 4, level 3 is reported and level 4 is still checked.
  const int32_t levels = ConfigCtl::Instance().GetMaxLevelIndex();
  for (int32_t level = 1; level <= levels; ++level) {
    const std::vector<LevelConfig>* list = ConfigCtl::Instance().FindLevelConfigs(level);
    if (!list) {
      result.Problems.push_back(config->path + ": guanqia: level " + std::to_string(level) +
                                " has no sub-levels; level indexes must run 1, 2, 3, ... without gaps");
      continue;
    }
    for (const LevelConfig& conf : *list) {
      ++result.SubLevels;
      const std::string styleKey = SceneMaster::StyleSceneKey(conf.MapAssetName, conf.MapStyle);
      const std::string row = config->path + ": guanqia: id " + std::to_string(conf.Id);
      // An empty key stands for a style out of range. The map is still checked, and only the style
      // part below is skipped.
      if (styleKey.empty()) {
        result.Problems.push_back(row + ": style " + std::to_string(conf.MapStyle) + " is not 1 to 4");
      }
      engine::Scene* mapScene = nullptr;
      engine::Scene* styleScene = nullptr;
      const engine::Asset* mapAsset = assets.Find(conf.MapAssetName);
      if (!mapAsset || mapAsset->kind != "scene") {
        result.Problems.push_back(row + ": no scene with the map key \"" + conf.MapAssetName + "\"");
      } else {
        std::string err = check.LoadScene(*engine, conf.MapAssetName, mapScene);
        std::vector<Probe> probes;
        std::optional<engine::Vec3> start;
        std::optional<engine::Vec3> goal;
        std::string goalName;
        // The document's own checks name what is wrong object by object, also when a field broke the load.
        if (const engine::Asset* doc = assets.Get(conf.MapAssetName)) {
          check.CheckMap(conf, *doc, probes, start, goal, goalName);
        }
        // The mesh is queried only for a map that loaded, since the surface is taken from the live
        // scene and not from the document.
        if (!err.empty()) {
          result.Problems.push_back(err);
        } else {
          if (navigation && mapScene) {
            check.CheckNavigation(mapAsset->path, *mapScene, probes, start, goal, goalName);
            ++navChecked;
          }
        }
      }
      if (!styleKey.empty()) {
        const engine::Asset* styleAsset = assets.Find(styleKey);
        if (!styleAsset || styleAsset->kind != "scene") {
          result.Problems.push_back(row + ": no style scene \"" + styleKey + "\" for map \"" + conf.MapAssetName +
                                    "\"");
        } else {
          std::string err = check.LoadScene(*engine, styleKey, styleScene);
          if (!err.empty()) {
            result.Problems.push_back(err);
          } else {
            check.CheckStyle(*assets.Get(styleKey));
          }
        }
      }
      // Both go before the next sub-level: mesh queries name no scene, so a map left loaded could
      // answer for the one that follows.
      check.Unload(*engine, styleScene);
      check.Unload(*engine, mapScene);
    }
  }

  // True only when every sub-level reached the mesh check: 11 out of 12 gives false. A map counts
  // once it has been handed over, even if that check then reported problems, and a configuration
  // without sub-levels never counts as checked.
  result.NavChecked = navigation && navChecked == result.SubLevels && result.SubLevels > 0;
  if (navigation && !result.NavChecked) result.NavNote = "some maps did not load";

  // A screen the game opens by key with no layout would simply never appear.
  for (const std::string& key : ScreenKeys::All()) {
    const engine::Asset* screen = assets.Find(key);
    if (!screen || screen->kind != "template") {
      // An entry that is found but cannot be fetched is a layout that fails to load, which gets
      // its own message naming its file.
      result.Problems.push_back("no screen layout \"" + key + "\" (a template the game opens by that key)");
    } else if (!assets.Get(key)) {
      result.Problems.push_back(screen->path + ": the screen layout \"" + key + "\" does not load");
    }
  }

  // Only the raw types this content actually names are worth reporting.
  std::set<std::string> named;
  // Covers all scenes and templates of the content, including those no sub-level uses. One that
  // does not load is passed over here without a report.
  for (const engine::Asset* a : assets.All()) {
    if (a->kind != "scene" && a->kind != "template") continue;
    if (!assets.Get(a->key)) continue;
    const Flattened flat = Flatten(a->Json());
    if (flat.tooDeep) {
      std::string problem = a->path + ": object \"" + *flat.tooDeep + "\": objects nested deeper than " +
                            std::to_string(engine::C_MAX_OBJECT_DEPTH) + " levels";
      // A map's own load has usually said so already.
      if (std::find(result.Problems.begin(), result.Problems.end(), problem) == result.Problems.end()) {
        result.Problems.push_back(std::move(problem));
      }
    }
    for (const Node& n : flat.nodes) {
      if (!n.doc->contains("components") || !(*n.doc)["components"].is_array()) continue;
      for (const json& c : (*n.doc)["components"]) {
        if (c.is_object() && c.contains("type") && c["type"].is_string()) named.insert(c["type"].get<std::string>());
      }
    }
  }
  // Starting from the registry's list gives each type once and in the registry's order, however
  // often the content names it.
  for (const std::string& raw : engine::ComponentRegistry::Global().RawNames()) {
    if (named.count(raw)) result.RawComponents.push_back(raw);
  }
  engine->Quit();
  return result;
}

// The command's usual form, with the report on standard output and the problems on standard error;
// the other overload lets a caller capture both.
int RunCheckContent(const std::string& contentDir) { return RunCheckContent(contentDir, std::cout, std::cerr); }

// Returns the process exit code: 0 when the content is in order, 1 otherwise. The counts and the
// raw types are printed in both cases, and raw types alone add no problem.
int RunCheckContent(const std::string& contentDir, std::ostream& out, std::ostream& err) {
  ContentCheckResult r = CheckContent(contentDir);
  out << "sub-levels: " << r.SubLevels << ", scenes loaded: " << r.ScenesLoaded << "\n";
  out << "navigation: "
      << (r.NavChecked ? std::string("baked and queried on every map") : "not checked (" + r.NavNote + ")") << "\n";
  if (!r.RawComponents.empty()) {
    out << "still raw (loaded as data, no code yet):";
    for (const std::string& name : r.RawComponents) out << " " << name;
    out << "\n";
  }
  for (const std::string& p : r.Problems) err << p << "\n";
  if (!r.Ok()) {
    err << r.Problems.size() << " problem" << (r.Problems.size() == 1 ? "" : "s") << " in " << contentDir << "\n";
    return 1;
  }
  out << "content OK\n";
  return 0;
}

}  // namespace tolvek
