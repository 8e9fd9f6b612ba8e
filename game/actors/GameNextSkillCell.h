/*
 * Declares the cell that draws one skill slot, with weak references to its images; UpdateContent
 * skips the images that are unset.
 */
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/ScrollCell.h"
#include "game/actors/GameNextSkillItemData.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
}
}  // namespace engine

namespace tolvek {

// One visible slot of the next-skill strip.
class GameNextSkillCell : public engine::ui::ScrollCell<GameNextSkillItemData, GameNextSkillContext> {
 public:
  engine::Weak<engine::ui::Image> _imgIcon;
  engine::Weak<engine::ui::Image> _imgBg;
  // Its fill amount runs from 1 down to 0 as the cooldown passes.
  engine::Weak<engine::ui::Image> _imgCd;
  engine::Weak<engine::GameObject> _imgSelected;

  void UpdateContent(GameNextSkillItemData& itemData) override;
};

}  // namespace tolvek
