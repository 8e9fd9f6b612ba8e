#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/ui/Sprite.h"

namespace tolvek {

// Sprites by name: the game context fills it with every sprite of the "ui" list, and panels look icons and
// portraits up in it.
class TPAtlas {
 public:
  void AddSprites(const std::vector<engine::ui::SpritePtr>& sprites);
  // The first sprite of a name wins; a later one of the same name is reported and ignored. A null sprite is
  // ignored.
  void AddSprite(engine::ui::SpritePtr spr);
  // Null when no sprite has the name.
  engine::ui::SpritePtr GetSprite(const std::string& name) const;
  size_t Count() const { return _sprites.size(); }

 private:
  std::map<std::string, engine::ui::SpritePtr, std::less<>> _sprites;
};

}  // namespace tolvek
