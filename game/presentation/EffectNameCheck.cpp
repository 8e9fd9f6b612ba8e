/*
 * Checks that every effect name it finds in the code's list, the config tables and the templates
 * and scenes belongs to a template labelled as an effect. CheckEffectNames first maps the labelled
 * templates by root name, then tests each source of names against that map, so the map has to be
 * complete before the first test. Problems are gathered as text rather than stopping the run, and
 * an empty result means none were found.
 */
#include "game/presentation/EffectNameCheck.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>

#include "engine/assets/AssetStore.h"
#include "engine/assets/ContentLimits.h"
#include "game/presentation/GameEffectManager.h"

namespace tolvek {

namespace {

using nlohmann::json;

// Decides by the field's name alone, ignoring case, since content does not mark which strings are
// effects. A new effect field has to fit one of these patterns or it goes unchecked.
bool NamesAnEffect(const std::string& field) {
  std::string lower(field);
  // Taking unsigned char matters: tolower is undefined for negative values, which a plain char can
  // hold for non-ASCII bytes.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  auto endsWith = [&](std::string_view tail) {
    // The size test comes first because the subtraction would wrap around for a field shorter than
    // the tail.
    return lower.size() >= tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
  };
  // "_dashEff", "skillEffect", "hitEffects", "EffectName", "_explosion"; not "effectColor" or "effectDistance".
  return endsWith("eff") || endsWith("effect") || endsWith("effects") ||
         lower.find("effectname") != std::string::npos || lower.find("explosion") != std::string::npos;
}

// Every component field of an object tree that names an effect: (object path, component.field, name).
// Trees deeper than the loader accepts are reported by the structure check; they are not walked here.
void CollectFields(const json& object, const std::string& parentPath, int depth,
                   std::vector<std::tuple<std::string, std::string, std::string>>& out) {
  // The root counts as depth 0, so an object at exactly C_MAX_OBJECT_DEPTH is still read and its
  // children are not.
  if (!object.is_object() || depth > engine::C_MAX_OBJECT_DEPTH) return;
  const std::string name =
      object.contains("name") && object["name"].is_string() ? object["name"].get<std::string>() : std::string("?");
  const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  if (object.contains("components") && object["components"].is_array()) {
    for (const json& c : object["components"]) {
      if (!c.is_object() || !c.contains("fields") || !c["fields"].is_object()) continue;
      const std::string type = c.value("type", std::string("?"));
      for (const auto& [field, value] : c["fields"].items()) {
        // An empty string means no effect is set and is not a problem.
        if (value.is_string() && !value.get<std::string>().empty() && NamesAnEffect(field)) {
          out.emplace_back(path, type + "." + field, value.get<std::string>());
        }
      }
    }
  }
  if (object.contains("children") && object["children"].is_array()) {
    // The path grows on the way down, so a field on "Hand" under "Boss" is reported at
    // "Boss/Hand".
    for (const json& child : object["children"]) CollectFields(child, path, depth + 1, out);
  }
}

}  // namespace

std::vector<std::string> CheckEffectNames(engine::AssetStore& store, const json& config,
                                          const std::string& configFile) {
  std::vector<std::string> problems;
  std::map<std::string, std::string> effects;  // root name → file
  for (const engine::Asset* listed : store.WithLabel(GameEffectManager::C_EFFECT_LABEL)) {
    const engine::Asset* a = store.Get(listed->key);
    if (!a) continue;  // the manifest check already says why
    if (a->kind != "template") {
      problems.push_back(listed->path + ": \"" + listed->key + "\" is labelled effect but is a " + listed->kind);
      continue;
    }
    const json& doc = a->Json();
    const json root = doc.is_object() && doc.contains("root") ? doc["root"] : json::object();
    // Effects are known by the name of their root object; the asset key stands in when the root
    // has no usable name.
    const std::string name = root.is_object() && root.contains("name") && root["name"].is_string()
                                 ? root["name"].get<std::string>()
                                 : a->key;
    // emplace keeps the first entry, so a duplicate is reported against the file that claimed the
    // name first, and the name still counts as present.
    auto [it, fresh] = effects.emplace(name, a->path);
    if (!fresh) problems.push_back(a->path + ": effect \"" + name + "\" is also the name of " + it->second);
  }
  auto require = [&](const std::string& name, const std::string& where) {
    if (!effects.count(name)) problems.push_back(where + ": no effect \"" + name + "\" (a template labelled effect)");
  };

  for (const std::string& name : GameEffectManager::CodeEffectNames()) require(name, "the game's code");
  for (const auto& [table, field] :
       {std::pair<const char*, const char*>{"buff", "buffEffect"}, {"skill", "skillEffect"}}) {
    // A missing table is skipped here without a report.
    if (!config.contains(table) || !config[table].is_array()) continue;
    for (const json& row : config[table]) {
      if (!row.is_object() || !row.contains(field) || !row[field].is_string()) continue;
      const std::string name = row[field].get<std::string>();
      if (name.empty()) continue;
      // Rows without an id are told apart by type and level: type 3 with level 2 gives "type 3
      // level 2", and a missing level prints as null.
      std::string id = row.contains("id") ? row["id"].dump()
                       : row.contains("type")
                           ? "type " + row["type"].dump() + " level " + row.value("level", json()).dump()
                           : "?";
      require(name, configFile + ": " + table + ": " + id + ": " + field);
    }
  }
  for (const engine::Asset* listed : store.All()) {
    if (listed->kind != "template" && listed->kind != "scene") continue;
    const engine::Asset* a = store.Get(listed->key);
    if (!a) continue;
    std::vector<std::tuple<std::string, std::string, std::string>> fields;
    if (!a->Json().is_object()) continue;
    // A template holds one tree under "root", a scene a list of trees under "objects"; each tree
    // starts with an empty path at depth 0.
    if (a->kind == "template") {
      if (a->Json().contains("root")) CollectFields(a->Json()["root"], "", 0, fields);
    } else if (a->Json().contains("objects") && a->Json()["objects"].is_array()) {
      for (const json& o : a->Json()["objects"]) CollectFields(o, "", 0, fields);
    }
    for (const auto& [path, field, name] : fields) require(name, a->path + ": " + path + ": " + field);
  }
  return problems;
}

}  // namespace tolvek
