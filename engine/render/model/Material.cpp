/*
 * Keeps a material's values in four maps, one per kind, and builds whole materials from JSON. The
 * setters write through Put and then move the version on; the getters look names up without
 * inserting, so reading a missing property changes nothing. FromJson fills a new material through
 * those same setters, gathers errors as it goes instead of stopping at the first, and hands back a
 * material only when it added none.
 */
#include "engine/render/model/Material.h"

#include <cmath>

#include "engine/assets/FieldReader.h"

namespace engine {

namespace {
// Inserts or overwrites. The maps compare with std::less<>, so find takes the string_view as it is
// and a std::string key is built only for a name not stored yet.
template <class Map, class V>
void Put(Map& map, std::string_view name, V value) {
  auto it = map.find(name);
  if (it == map.end()) {
    map.emplace(std::string(name), std::move(value));
  } else {
    it->second = std::move(value);
  }
}
// Returns a copy, so the result stays good after the map changes.
template <class Map, class V>
V Take(const Map& map, std::string_view name, V fallback) {
  auto it = map.find(name);
  return it == map.end() ? fallback : it->second;
}
}  // namespace

void Material::SetFloat(std::string_view name, float value) {
  Put(_floats, name, value);
  // Nothing is compared first, so setting the value already stored also counts as a change.
  ++_version;
}

void Material::SetColor(std::string_view name, Color value) {
  Put(_colors, name, value);
  ++_version;
}

void Material::SetVector(std::string_view name, Vec4 value) {
  Put(_vectors, name, value);
  ++_version;
}

void Material::SetTexture(std::string_view name, std::string key) {
  Put(_textures, name, std::move(key));
  ++_version;
}

float Material::GetFloat(std::string_view name, float fallback) const { return Take(_floats, name, fallback); }

int Material::GetInt(std::string_view name, int fallback) const {
  auto it = _floats.find(name);
  return it == _floats.end() ? fallback : static_cast<int>(it->second);
}

Color Material::GetColor(std::string_view name, Color fallback) const { return Take(_colors, name, fallback); }

Vec4 Material::GetVector(std::string_view name, Vec4 fallback) const { return Take(_vectors, name, fallback); }

std::string Material::GetTexture(std::string_view name) const { return Take(_textures, name, std::string()); }

// The same name can exist under several kinds at once, so true does not say which getter will find
// it.
bool Material::HasProperty(std::string_view name) const {
  return _floats.count(name) || _colors.count(name) || _vectors.count(name) || _textures.count(name);
}

std::shared_ptr<const Material> Material::FromJson(const nlohmann::json& j, const std::string& file,
                                                   std::vector<std::string>& errors) {
  // The list may already hold errors from other materials, so success is judged by growth, not by
  // emptiness.
  size_t before = errors.size();
  auto err = [&](const std::string& where, const std::string& what) {
    errors.push_back(file + ": " + where + ": " + what);
  };
  if (!j.is_object()) {
    errors.push_back(file + ": a material must be a JSON object");
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& v = it.value();
    if (key == "shader") {
      if (!v.is_string() || v.get<std::string>().empty()) {
        err(key, "expected a shader name");
      } else {
        m->Shader = v.get<std::string>();
      }
    } else if (key == "renderQueue") {
      if (!v.is_number_integer()) {
        err(key, "expected a whole number");
      } else {
        m->RenderQueue = v.get<int>();
      }
    } else if (key == "floats" || key == "colors" || key == "vectors" || key == "textures") {
      if (!v.is_object()) {
        err(key, "expected an object of values by property name");
        // Skips only this group; later keys are still checked, so one load reports as many
        // mistakes as it can.
        continue;
      }
      FieldContext ctx(file, [](const std::string&) { return nullptr; });
      for (auto p = v.begin(); p != v.end(); ++p) {
        std::string where = key + "." + p.key();
        const nlohmann::json& pv = p.value();
        if (key == "floats") {
          // Finiteness is tested after the conversion to float: 1e39 is a valid JSON number but
          // too large for a float, so it is refused.
          if (!pv.is_number() || !std::isfinite(pv.get<float>())) {
            err(where, "expected a number");
          } else {
            m->SetFloat(p.key(), pv.get<float>());
          }
        } else if (key == "colors") {
          Color c;
          std::string e = FieldReader<Color>::Read(pv, c, ctx);
          if (!e.empty()) {
            err(where, e);
          } else {
            m->SetColor(p.key(), c);
          }
        } else if (key == "vectors") {
          // Starts at zero so that three numbers leave w at 0: [1, 2, 3] becomes (1, 2, 3, 0). The
          // loop stops at the first bad element.
          float f[4] = {0, 0, 0, 0};
          bool ok = pv.is_array() && (pv.size() == 3 || pv.size() == 4);
          for (size_t i = 0; ok && i < pv.size(); ++i) {
            ok = pv[i].is_number() && std::isfinite(pv[i].get<float>());
            if (ok) f[i] = pv[i].get<float>();
          }
          if (!ok) {
            err(where, "expected [x, y, z] or [x, y, z, w] numbers");
          } else {
            m->SetVector(p.key(), {f[0], f[1], f[2], f[3]});
          }
        } else if (!pv.is_string()) {
          err(where, "expected a texture key");
        } else {
          m->SetTexture(p.key(), pv.get<std::string>());
        }
      }
    } else if (key == "name") {
      if (v.is_string()) m->Name = v.get<std::string>();
    } else {
      err(key, "unknown key (expected shader, renderQueue, floats, colors, vectors, textures)");
    }
  }
  // One error rejects the whole material, including the properties that were read well.
  if (errors.size() != before) return nullptr;
  return m;
}

}  // namespace engine
