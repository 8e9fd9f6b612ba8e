/*
 * AddSprites passes each pointer through AddSprite, so a batch gets the same null and duplicate
 * checks as a single sprite; GetSprite then searches the map they fill.
 */
#include "game/core/TPAtlas.h"

#include "game/core/Log.h"

namespace tolvek {

void TPAtlas::AddSprites(const std::vector<engine::ui::SpritePtr>& sprites) {
  for (const engine::ui::SpritePtr& spr : sprites) AddSprite(spr);
}

void TPAtlas::AddSprite(engine::ui::SpritePtr spr) {
  if (!spr) return;
  if (_sprites.contains(spr->Name)) {
    Log::Warning("Same sprite will be add. " + spr->Name);
    return;
  }
  _sprites.emplace(spr->Name, std::move(spr));
}

engine::ui::SpritePtr TPAtlas::GetSprite(const std::string& name) const {
  auto it = _sprites.find(name);
  return it == _sprites.end() ? nullptr : it->second;
}

}  // namespace tolvek
