/*
 * Fills a panel with the player's skills and shows a description when one is clicked. Start does
 * the building: it connects the buttons of the fixed default skills, then clones a template entry
 * for each owned skill and lays the clones out in a grid. Levels and texts are read at that
 * moment, so a later change to a skill does not reach entries already built. The descriptions
 * share one box, driven through DescPopup.
 */
#include "game/actors/GameplaySkillList.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/actors/GameSkill.h"
#include "game/data/LevelSkill.h"
#include "game/level/Context.h"
#include "game/screens/DescPopup.h"

namespace tolvek {

// Chosen by the child object's name, not its position in the list; a name other than 1 to 4 gives
// two empty strings.
std::pair<std::string, std::string> GameplaySkillList::DefaultSkillText(const std::string& childName) {
  if (childName == "1") {
    return {"伏击", "核心技能，重击敌人，造成5倍伤害，使其昏迷4秒，并使用技能连击组合攻击敌人！"};
  }
  if (childName == "2") return {"疾跑", "消耗能量值，使刺客的移动速度提高100%，脱离潜行！"};
  if (childName == "3") {
    return {
        "潜行",
        "不会被敌人的警戒范围发现，只有出现在敌人的视野中才会被发现，离开战斗或结束疾跑3秒后，进入潜行并且刷新所有技"
        "能！"};
  }
  if (childName == "4") return {"消失", "击杀敌人后，投下一枚烟幕弹，3秒内疾跑不会消耗能量和保持潜行！"};
  return {};
}

void GameplaySkillList::Start() {
  // Done before the early return below, so the box is closed even when no list can be built.
  HideSkillDesc();
  if (engine::Transform* defaults = _defaultSkills.Get()) {
    for (int i = 0; i < defaults->ChildCount(); ++i) {
      engine::Transform* child = defaults->GetChild(i);
      auto* button = child->GetGameObject().GetComponent<engine::ui::Button>();
      if (!button) continue;
      // The click handler runs long after this loop, so it holds a weak reference to the child and
      // its own copy of the texts; once the child is gone, a click shows nothing.
      engine::Weak<engine::Transform> target(child);
      auto text = DefaultSkillText(child->GetGameObject().Name());
      button->OnClick.AddListener(this, [this, target, text] {
        if (engine::Transform* t = target.Get()) ShowSkillDesc(*t, text.first, text.second);
      });
    }
  }
  engine::GameObject* entryTemplate = _skillNode.Get();
  engine::Transform* list = _skillList.Get();
  // Only the owned skills need these two; the default skills' buttons are already connected here.
  if (!entryTemplate || !list) return;
  entryTemplate->SetActive(false);
  int index = 0;
  for (const std::shared_ptr<GameSkill>& skill : GamePlayerSkillManager::Instance().GetAllSkills()) {
    engine::GameObject* entry = engine::Engine::Current().Assets().Instantiate(*entryTemplate, list);
    if (!entry) continue;
    entry->SetActive(true);
    // Rows of four from the top of the list, the template's size apart with a little gap.
    auto& rect = engine::ui::RectTransform::Of(*entry);
    engine::Vec2 size = rect.SizeDelta();
    float listHeight = engine::ui::RectTransform::Of(list->GetGameObject()).Size().y;
    float gap = 30.f;
    // Columns lie evenly around x = 0: at a width of 100 the step is 130, giving -195, -65, 65 and
    // 195. Rows go down from the top: index 5 is the second column of the second row, and with a
    // list height of 600 and an entry height of 100 its y is 300 - 50 - 130 = 120.
    rect.SetAnchoredPosition(
        {(static_cast<float>(index % C_COLUMNS) - (C_COLUMNS - 1) * 0.5f) * (size.x + gap),
         listHeight * 0.5f - size.y * 0.5f - static_cast<float>(index / C_COLUMNS) * (size.y + gap)});
    // Counts only clones that were made, so a failed one leaves no hole in the grid.
    ++index;
    if (engine::Transform* icon = entry->GetTransform().Find("Image_Icon")) {
      if (auto* image = icon->GetGameObject().GetComponent<engine::ui::Image>()) {
        image->SetSprite(Context::Instance().UIAtlas.GetSprite(skill->Config ? skill->Config->Icon : ""));
      }
    }
    if (engine::Transform* level = entry->GetTransform().Find("Text_Level")) {
      if (auto* t = level->GetGameObject().GetComponent<engine::ui::Text>()) {
        t->SetText("Lv." + std::to_string(skill->Level));
      }
    }
    if (auto* button = entry->GetComponent<engine::ui::Button>()) {
      // Null when the level has no configured value; the entry then stays clickable, with an empty
      // name.
      const LevelSkillValue* value = skill->GetValue();
      std::string name = value ? value->Name : std::string{};
      std::string desc = skill->GetDesc();
      engine::Weak<engine::Transform> target(&entry->GetTransform());
      button->OnClick.AddListener(this, [this, target, name, desc] {
        if (engine::Transform* t = target.Get()) ShowSkillDesc(*t, name, desc);
      });
    }
  }
}

void GameplaySkillList::ShowSkillDesc(engine::Transform& target, const std::string& name, const std::string& desc) {
  // Clicks on default and owned skills both end here; without a box they have no effect.
  if (engine::GameObject* box = _skillDescNode.Get()) DescPopup::Show(*box, target, name, desc);
}

void GameplaySkillList::UpdateSkillDesc(const std::string& name, const std::string& desc) {
  if (engine::GameObject* box = _skillDescNode.Get()) DescPopup::Update(*box, name, desc);
}

void GameplaySkillList::HideSkillDesc() {
  if (engine::GameObject* box = _skillDescNode.Get()) DescPopup::Hide(*box);
}

void GameplaySkillList::Close() { Destroy(); }

}  // namespace tolvek
