#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Sprite.h"

namespace engine::ui {

// The sprites of one atlas description, an asset of kind "sprites":
//   { "texture": "t_ui", "size": [1024, 1024],
//     "sprites": [ { "name": "youxi_75", "rect": [x, y, w, h], "pivot": [0.5, 0.5], "size": [w, h] } ] }
// "rect" is in texture pixels from the top-left corner; "pivot" (default centre) and "size" (native size, default
// the rect's size) are optional. A sprite may name its own "texture" and "textureSize" (a picture of its own).
class SpriteList {
 public:
  static constexpr const char* kKind = "spritelist";

  // Null with `error` naming the file, the sprite and the field when the description is malformed.
  static std::optional<SpriteList> FromJson(const nlohmann::json& doc, const std::string& file, std::string& error);

  const std::vector<SpritePtr>& Sprites() const { return _sprites; }
  SpritePtr Find(const std::string& name) const;

 private:
  std::vector<SpritePtr> _sprites;  // file order
  std::map<std::string, SpritePtr, std::less<>> _byName;
};

}  // namespace engine::ui
