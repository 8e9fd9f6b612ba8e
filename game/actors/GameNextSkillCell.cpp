/*
 * Draws one slot of the skill strip from its item data: highlight, grey tint, cooldown sweep, icon
 * and background. It also writes to the data, clearing IsShowCD once the sweep request has been
 * handled, so later refreshes do not start the sweep again.
 */
#include "game/actors/GameNextSkillCell.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/actors/GameSkill.h"
#include "game/core/ImageExt.h"
#include "game/data/LevelSkill.h"
#include "game/level/Context.h"

namespace tolvek {

void GameNextSkillCell::UpdateContent(GameNextSkillItemData& itemData) {
  if (engine::GameObject* selected = _imgSelected.Get()) {
    selected->SetActive(Context() && Index() == Context()->SelectedIndex);
  }
  engine::ui::Image* icon = _imgIcon.Get();
  engine::ui::Image* bg = _imgBg.Get();
  for (engine::ui::Image* image : {icon, bg}) {
    if (!image) continue;
    if (itemData.IsUsed) {
      ImageExt::SetGrayMaterial(*image);
    } else {
      ImageExt::SetDefaultMaterial(*image);
    }
  }
  if (itemData.IsShowCD) {
    engine::ui::Image* cd = _imgCd.Get();
    // A sweep still in progress runs on; restarting it would refill the dial and lengthen the
    // cooldown shown.
    if (cd && !engine::Tween::IsTweening(static_cast<const engine::ui::Graphic*>(cd))) {
      cd->FillAmount = 1.f;
      // The tolvek:: prefix is needed because plain Context means the cell's own strip context
      // here.
      engine::ui::UiTweens::FillAmount(*cd, 0.f, tolvek::Context::Instance().SkillCommonCD)
          .SetEase(engine::Ease::Linear);
    }
    itemData.IsShowCD = false;
  }
  TPAtlas& atlas = tolvek::Context::Instance().UIAtlas;
  if (itemData.Skill && itemData.Skill->Config) {
    if (icon) {
      icon->SetSprite(atlas.GetSprite(itemData.Skill->Config->Icon));
      // An empty slot hides the icon object, so a slot that gets a skill must show it again.
      icon->GetGameObject().SetActive(true);
    }
    if (bg) bg->SetSprite(atlas.GetSprite("youxi_75"));
  } else {
    if (icon) icon->GetGameObject().SetActive(false);
    if (bg) bg->SetSprite(atlas.GetSprite("youxi_85"));
  }
}

}  // namespace tolvek
