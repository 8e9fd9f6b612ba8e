/*
 * Keeps the strip of upcoming skills in step with the skill manager and moves the selection as
 * skills fire. The strip is filled from its last slot backwards, so firing order runs from high
 * indices to low. Init rebuilds the slots, which also clears their used marks, whenever skills are
 * boosted or refreshed; OnUsedSkill then marks slots and steps the selection down until none is
 * left.
 */
#include "game/actors/GameNextSkillRect.h"

#include "game/actors/GamePlayerSkillManager.h"
#include "game/actors/GameSkill.h"
#include "game/core/EventManager.h"

namespace tolvek {

void GameNextSkillRect::Start() {
  EventManager::AddListener(GameEvent::GameplayUseSkill, this, [this](const EventParams& p) { OnUsedSkill(p); });
  EventManager::AddListener(GameEvent::GameplayBoostSkill, this, [this](const EventParams& p) { OnBoostSkill(p); });
  EventManager::AddListener(GameEvent::GameplayRefreshSkillCompleted, this,
                            [this](const EventParams& p) { OnRefreshSkillCompleted(p); });
  // The start-up sequence may have filled the strip before its first frame; only an empty strip gets the blanks.
  if (Items().empty()) GetDefaultDatas();
}

void GameNextSkillRect::OnDestroy() {
  // The listeners capture this, so they must not outlive the object.
  EventManager::RemoveListener(GameEvent::GameplayUseSkill, this);
  EventManager::RemoveListener(GameEvent::GameplayBoostSkill, this);
  EventManager::RemoveListener(GameEvent::GameplayRefreshSkillCompleted, this);
}

void GameNextSkillRect::GetDefaultDatas() {
  std::vector<GameNextSkillItemData> slots(GamePlayerSkillManager::AllTriggerSkills().size());
  SetItems(std::move(slots));
}

void GameNextSkillRect::InitSkills() {
  auto& skills = GamePlayerSkillManager::Instance();
  _allSkill = skills.GetParallelSkills();
  // Parallel skills come first, then the sequence skills, and Init places them in this order.
  for (auto& s : skills.GetSequeceSkills()) _allSkill.push_back(s);
}

void GameNextSkillRect::Init() {
  InitSkills();
  std::vector<GameNextSkillItemData> slots(GamePlayerSkillManager::AllTriggerSkills().size());
  // With five slots and three skills, the skills land in slots 4, 3 and 2, and slots 0 and 1 stay
  // blank. Skills beyond the slot count are left out.
  for (size_t i = 0; i < _allSkill.size() && i < slots.size(); ++i) slots[slots.size() - 1 - i].Skill = _allSkill[i];
  Context.SelectedIndex = _allSkill.empty() ? -1 : static_cast<int>(slots.size()) - 1;
  SetItems(std::move(slots));
  Selecte();
}

void GameNextSkillRect::Selecte() {
  if (Context.SelectedIndex < 0) return;
  ScrollToIndex(Context.SelectedIndex, 0.5f, _scrollTime);
}

// The first skill sits in the last slot.
void GameNextSkillRect::ScrollToFirst() { ScrollToIndex(static_cast<int>(Items().size()) - 1, 0.5f, _scrollTime); }

void GameNextSkillRect::OnBoostSkill(const EventParams&) {
  Init();
  ScrollToFirst();
}

void GameNextSkillRect::OnRefreshSkillCompleted(const EventParams&) {
  Init();
  ScrollToFirst();
}

void GameNextSkillRect::OnUsedSkill(const EventParams& payload) {
  const GameSkillType* fired = payload.Get<GameSkillType>();
  if (!fired) return;
  int before = Context.SelectedIndex;
  std::vector<GameNextSkillItemData>& slots = Items();
  // Walks in firing order. With skills in slots 4, 3 and 2 and slot 4 selected, firing the skill
  // in 4 marks it used, then slot 3 becomes the selection and the walk stops. Both get a cooldown
  // sweep; slot 2 is not reached.
  for (int i = static_cast<int>(slots.size()) - 1; i >= 0; --i) {
    GameNextSkillItemData& slot = slots[static_cast<size_t>(i)];
    if (!slot.Skill) continue;
    slot.IsShowCD = true;
    if (slot.Skill->Type == *fired) {
      slot.IsUsed = true;
      continue;
    }
    if (i < Context.SelectedIndex) {
      Context.SelectedIndex = i;
      Selecte();
      break;
    }
  }
  RefreshCells();
  // No filled slot lies below the selection, so the round is over. The highlight goes and the
  // strip returns to its start; the selection stays at −1 until Init sets it again.
  if (Context.SelectedIndex == before) {
    Context.SelectedIndex = -1;
    RefreshCells();
    ScrollToFirst();
  } else {
    Selecte();
  }
}

}  // namespace tolvek
