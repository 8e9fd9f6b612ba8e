#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/model/Vec4.h"

namespace engine {

// A shader by name with the values it is drawn with: floats (ints are stored as floats, as shaders see them),
// colours, vectors and texture keys, each by property name ("_Color", "_Alpha", "_Origin"). Materials loaded from
// content are shared and immutable; a renderer that changes a value works on its own copy (Renderer::GetMaterial).
//
// Content format (kind "material"; every key optional):
//   { "shader": "lit", "renderQueue": 2000,
//     "floats": {"_Alpha": 1}, "colors": {"_Color": "#ffffff"}, "vectors": {"_Origin": [0, 0, 0, 0]},
//     "textures": {"_MainTex": "sprite_key"} }
class Material {
 public:
  // Queues the drawer sorts by: opaque first, then alpha-tested, then blended back to front, then overlays.
  static constexpr int QUEUE_GEOMETRY = 2000;
  static constexpr int QUEUE_ALPHA_TEST = 2450;
  static constexpr int QUEUE_TRANSPARENT = 3000;
  static constexpr int QUEUE_OVERLAY = 4000;

  Material() = default;
  explicit Material(std::string shader) : Shader(std::move(shader)) {}

  std::string Name;
  std::string Shader = "lit";
  int RenderQueue = QUEUE_GEOMETRY;

  void SetFloat(std::string_view name, float value);
  void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
  void SetColor(std::string_view name, Color value);
  void SetVector(std::string_view name, Vec4 value);
  void SetTexture(std::string_view name, std::string key);

  // The value, or `fallback` when the material has no such property of that kind.
  float GetFloat(std::string_view name, float fallback = 0.f) const;
  int GetInt(std::string_view name, int fallback = 0) const;
  Color GetColor(std::string_view name, Color fallback = Color::White()) const;
  Vec4 GetVector(std::string_view name, Vec4 fallback = {}) const;
  std::string GetTexture(std::string_view name) const;
  bool HasProperty(std::string_view name) const;

  const std::map<std::string, float, std::less<>>& Floats() const { return _floats; }
  const std::map<std::string, Color, std::less<>>& Colors() const { return _colors; }
  const std::map<std::string, Vec4, std::less<>>& Vectors() const { return _vectors; }
  const std::map<std::string, std::string, std::less<>>& Textures() const { return _textures; }

  // Bumped by every Set; a drawer re-sends uniforms when it moves. Copies start from the original's number.
  uint64_t Version() const { return _version; }

  // Reads the content format above; `file` names the material in every error. Null with `errors` filled when
  // anything is wrong.
  static std::shared_ptr<const Material> FromJson(const nlohmann::json& json, const std::string& file,
                                                  std::vector<std::string>& errors);

 private:
  std::map<std::string, float, std::less<>> _floats;
  std::map<std::string, Color, std::less<>> _colors;
  std::map<std::string, Vec4, std::less<>> _vectors;
  std::map<std::string, std::string, std::less<>> _textures;
  uint64_t _version = 0;
};

}  // namespace engine
