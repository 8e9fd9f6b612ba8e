/*
 * Ties the screens and HUD parts to the data that lays them out. One function enters component
 * types in the global ComponentRegistry, their fields as a name plus a member pointer, and button
 * handlers in the global UiActionRegistry as "Class.Method". The compiler checks the member
 * pointers but not the names beside them, so a renamed member still builds while its string keeps
 * the old spelling. The other two functions serve the skill strip: one finds it through the
 * Context, the other stores a start-up action that finds and initialises it later.
 */
#include "game/screens/ScreenComponents.h"

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActionRegistry.h"
#include "game/actors/GameNextSkillCell.h"
#include "game/actors/GameNextSkillRect.h"
#include "game/actors/GameplaySkillList.h"
#include "game/core/Main.h"
#include "game/core/StartupHooks.h"
#include "game/level/Context.h"
#include "game/screens/GameBoostInnateResult.h"
#include "game/screens/GameMissionCompleted.h"
#include "game/screens/GameMissionFailed.h"
#include "game/screens/GameOpenNewLevelUI.h"
#include "game/screens/GamePass.h"
#include "game/screens/GameProgressNode.h"
#include "game/screens/GameSelectBuff.h"
#include "game/screens/GameUpgradePlayerAttr.h"

namespace tolvek {

// Only fills the two registries and creates no component, so it has to run before a layout that
// names one of these types or actions is built.
void RegisterScreenComponents() {
  auto& r = engine::ComponentRegistry::Global();
  r.Register<GameSelectBuff>("GameSelectBuff")
      .Field("_buffPlacements", &GameSelectBuff::_buffPlacements)
      .Field("_textTip", &GameSelectBuff::_textTip)
      .Field("_btnClose", &GameSelectBuff::_btnClose)
      .Field("_backgrounds", &GameSelectBuff::_backgrounds)
      .Field("_btnReroll", &GameSelectBuff::_btnReroll)
      .Field("_animator", &GameSelectBuff::_animator);
  // Just the widget handles are listed. _skipCount, _lastSelect, _selectInnate, _purchasing and
  // _closed are run-time state and start from the initialisers in the class.
  r.Register<GameUpgradePlayerAttr>("GameUpgradePlayerAttr")
      .Field("_innateList", &GameUpgradePlayerAttr::_innateList)
      .Field("_skillDescNode", &GameUpgradePlayerAttr::_skillDescNode)
      .Field("_btnUpgrade", &GameUpgradePlayerAttr::_btnUpgrade)
      .Field("_textConsume", &GameUpgradePlayerAttr::_textConsume)
      .Field("_imgSelected", &GameUpgradePlayerAttr::_imgSelected)
      .Field("_textUpgradeTitle", &GameUpgradePlayerAttr::_textUpgradeTitle)
      .Field("_textHp", &GameUpgradePlayerAttr::_textHp)
      .Field("_textAtk", &GameUpgradePlayerAttr::_textAtk)
      .Field("_textUpgradeCount", &GameUpgradePlayerAttr::_textUpgradeCount);
  r.Register<GameBoostInnateResult>("GameBoostInnateResult")
      .Field("_textTip", &GameBoostInnateResult::_textTip)
      .Field("_textPrev", &GameBoostInnateResult::_textPrev)
      .Field("_textCur", &GameBoostInnateResult::_textCur)
      .Field("_imgInnateBg", &GameBoostInnateResult::_imgInnateBg)
      .Field("_imgInnateIcon", &GameBoostInnateResult::_imgInnateIcon)
      .Field("_textName", &GameBoostInnateResult::_textName)
      .Field("_textDesc", &GameBoostInnateResult::_textDesc)
      .Field("_arrow", &GameBoostInnateResult::_arrow)
      .Field("_textLevel", &GameBoostInnateResult::_textLevel);
  r.Register<GameMissionCompleted>("GameMissionCompleted")
      .Field("_textTip", &GameMissionCompleted::_textTip)
      .Field("_textGold", &GameMissionCompleted::_textGold)
      .Field("_textMultiple", &GameMissionCompleted::_textMultiple);
  r.Register<GameMissionFailed>("GameMissionFailed")
      .Field("_tips", &GameMissionFailed::_tips)
      .Field("_btnExit", &GameMissionFailed::_btnExit)
      .Field("_btnReplay", &GameMissionFailed::_btnReplay);
  r.Register<GameOpenNewLevelUI>("GameOpenNewLevelUI")
      .Field("_textName", &GameOpenNewLevelUI::_textName)
      .Field("_textReward", &GameOpenNewLevelUI::_textReward)
      .Field("_textPrev", &GameOpenNewLevelUI::_textPrev)
      .Field("_textNext", &GameOpenNewLevelUI::_textNext)
      .Field("_imgHead", &GameOpenNewLevelUI::_imgHead);
  r.Register<GamePass>("GamePass").Field("_textPassCount", &GamePass::_textPassCount);
  r.Register<GameProgressNode>("GameProgressNode").Field("_imgFlashs", &GameProgressNode::_imgFlashs);

  // The base is given as the string "ScrollList", not as a type, so the compiler does not notice
  // when that name changes elsewhere. _scrollTime is the one field added here.
  r.Register<GameNextSkillRect>("GameNextSkillRect")
      .Inherit("ScrollList")
      .Field("_scrollTime", &GameNextSkillRect::_scrollTime);
  r.Register<GameNextSkillCell>("GameNextSkillCell")
      .Field("_imgIcon", &GameNextSkillCell::_imgIcon)
      .Field("_imgBg", &GameNextSkillCell::_imgBg)
      .Field("_imgCd", &GameNextSkillCell::_imgCd)
      .Field("_imgSelected", &GameNextSkillCell::_imgSelected);
  // _skillDescNode is also a field name of GameUpgradePlayerAttr; each belongs to its own Register
  // entry and points at its own class's member.
  r.Register<GameplaySkillList>("GameplaySkillList")
      .Field("_skillNode", &GameplaySkillList::_skillNode)
      .Field("_skillList", &GameplaySkillList::_skillList)
      .Field("_skillDescNode", &GameplaySkillList::_skillDescNode)
      .Field("_defaultSkills", &GameplaySkillList::_defaultSkills);

  // The class prefix keeps handlers of the same name apart: HideSkillDesc, Close, OnClose and
  // OnRestart each occur in two classes.
  auto& actions = engine::ui::UiActionRegistry::Global();
  actions.Register("GameplaySkillList.HideSkillDesc", &GameplaySkillList::HideSkillDesc);
  actions.Register("GameplaySkillList.Close", &GameplaySkillList::Close);
  actions.Register("GameSelectBuff.OnReroll", &GameSelectBuff::OnReroll);
  actions.Register("GameSelectBuff.Close", &GameSelectBuff::Close);
  // These three take no arguments. ShowSkillDesc, which needs a target and two texts, is not
  // offered as an action.
  actions.Register("GameUpgradePlayerAttr.OnUpgrade", &GameUpgradePlayerAttr::OnUpgrade);
  actions.Register("GameUpgradePlayerAttr.OnClose", &GameUpgradePlayerAttr::OnClose);
  actions.Register("GameUpgradePlayerAttr.HideSkillDesc", &GameUpgradePlayerAttr::HideSkillDesc);
  actions.Register("GameBoostInnateResult.OnClose", &GameBoostInnateResult::OnClose);
  actions.Register("GameMissionCompleted.OnAdGain", &GameMissionCompleted::OnAdGain);
  actions.Register("GameMissionCompleted.OnClickContinue", &GameMissionCompleted::OnClickContinue);
  actions.Register("GameMissionFailed.OnContinue", &GameMissionFailed::OnContinue);
  actions.Register("GameMissionFailed.OnRestart", &GameMissionFailed::OnRestart);
  actions.Register("GameMissionFailed.OnExit", &GameMissionFailed::OnExit);
  actions.Register("GameMissionFailed.OnReplay", &GameMissionFailed::OnReplay);
  actions.Register("GameOpenNewLevelUI.OnGo", &GameOpenNewLevelUI::OnGo);
  actions.Register("GamePass.OnRestart", &GamePass::OnRestart);
}

// Asks the Context on every call and caches nothing, so the answer follows whatever strip it holds
// now. Null can mean that the Context has no object or that the object lacks the component;
// callers have to test for it.
GameNextSkillRect* FindSkillStrip() {
  engine::GameObject* strip = Context::Instance().UIGameNextSkillList.Get();
  return strip ? strip->GetComponent<GameNextSkillRect>() : nullptr;
}

// Only stores the action. The strip is looked up when the InitSkillList step runs, because the
// Context may not have it yet at installation.
void InstallScreenStartupHooks() {
  StartupHooks::Instance().SetAction(StartupStep::InitSkillList, [](Main&) {
    // Without a strip the step passes quietly and start-up goes on.
    if (GameNextSkillRect* strip = FindSkillStrip()) strip->Init();
  });
}

}  // namespace tolvek
