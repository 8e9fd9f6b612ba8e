/*
 * Turns an atlas description in JSON into immutable shared sprites, kept both in file order and by
 * name. FromJson checks each value before using it and stops at the first mistake, so a caller
 * gets a whole list or none. Values given on the list serve as defaults for sprites that do not
 * bring their own.
 */
#include "engine/ui/SpriteList.h"

#include <cmath>

namespace engine::ui {

namespace {

// Demands exactly n finite numbers. On failure `out` may already hold some of them, so callers
// must give up rather than carry on with it.
bool ReadNumbers(const nlohmann::json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
    if (!std::isfinite(out[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<SpriteList> SpriteList::FromJson(const nlohmann::json& doc, const std::string& file, std::string& error) {
  auto fail = [&](const std::string& where, const std::string& what) {
    error = file + ": " + where + ": " + what;
    return std::nullopt;
  };
  if (!doc.is_object()) return fail("document", "expected an object");
  std::string texture;
  if (doc.contains("texture")) {
    if (!doc["texture"].is_string()) return fail("\"texture\"", "expected a text");
    texture = doc["texture"].get<std::string>();
  }
  // Zero stands for "not given"; the check inside the loop reports it only if a sprite has no
  // textureSize either.
  float texSize[2] = {0, 0};
  if (doc.contains("size") && (!ReadNumbers(doc["size"], texSize, 2) || texSize[0] <= 0 || texSize[1] <= 0)) {
    return fail("\"size\"", "expected [width, height] in pixels, both above 0");
  }
  if (!doc.contains("sprites") || !doc["sprites"].is_array()) return fail("\"sprites\"", "expected an array");

  SpriteList list;
  const auto& entries = doc["sprites"];
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    std::string where = "sprites[" + std::to_string(i) + "]";
    if (!e.is_object()) return fail(where, "expected an object");
    if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty()) {
      return fail(where + ".name", "expected a non-empty text");
    }
    Sprite s;
    s.Name = e["name"].get<std::string>();
    where += " (\"" + s.Name + "\")";
    // Names must be unique, since Find could return only one of the two.
    if (list._byName.count(s.Name)) return fail(where, "a sprite of that name is already listed");
    s.Texture = texture;
    float size[2] = {texSize[0], texSize[1]};
    if (e.contains("texture")) {
      if (!e["texture"].is_string()) return fail(where + ".texture", "expected a text");
      s.Texture = e["texture"].get<std::string>();
    }
    if (e.contains("textureSize") && (!ReadNumbers(e["textureSize"], size, 2) || size[0] <= 0 || size[1] <= 0)) {
      return fail(where + ".textureSize", "expected [width, height] in pixels, both above 0");
    }
    if (s.Texture.empty()) return fail(where, "no texture: give \"texture\" on the list or on the sprite");
    if (size[0] <= 0 || size[1] <= 0)
      return fail(where, "no texture size: give \"size\" on the list or \"textureSize\"");
    float r[4];
    if (!e.contains("rect") || !ReadNumbers(e["rect"], r, 4) || r[2] <= 0 || r[3] <= 0) {
      return fail(where + ".rect", "expected [x, y, width, height] in pixels, sizes above 0");
    }
    // A rect may touch the far edge: on a texture 1024 wide, x 960 with width 64 passes and x 961
    // fails.
    if (r[0] < 0 || r[1] < 0 || r[0] + r[2] > size[0] || r[1] + r[3] > size[1]) {
      return fail(where + ".rect", "lies outside the texture");
    }
    s.PixelRect = {r[0], r[1], r[2], r[3]};
    // On a 1024 × 512 texture, the rect [256, 128, 64, 32] becomes [0.25, 0.25, 0.0625, 0.0625].
    s.Uv = {r[0] / size[0], r[1] / size[1], r[2] / size[0], r[3] / size[1]};
    s.NativeSize = {r[2], r[3]};
    // Writes x and y through one pointer, which relies on Vec2 keeping them as adjacent floats.
    // The same goes for NativeSize below.
    if (e.contains("pivot") && !ReadNumbers(e["pivot"], &s.Pivot.x, 2)) {
      return fail(where + ".pivot", "expected [x, y] in 0..1");
    }
    if (e.contains("size") &&
        (!ReadNumbers(e["size"], &s.NativeSize.x, 2) || s.NativeSize.x < 0 || s.NativeSize.y < 0)) {
      return fail(where + ".size", "expected [width, height], not negative");
    }
    // `s` is moved from here, so the name is read through ptr. The map takes its copy of the
    // pointer before the vector takes over the original.
    auto ptr = std::make_shared<const Sprite>(std::move(s));
    list._byName.emplace(ptr->Name, ptr);
    list._sprites.push_back(std::move(ptr));
  }
  return list;
}

SpritePtr SpriteList::Find(const std::string& name) const {
  auto it = _byName.find(name);
  return it == _byName.end() ? nullptr : it->second;
}

}  // namespace engine::ui
