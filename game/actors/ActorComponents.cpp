/*
 * Connects the actor code to the rest of the game in two independent ways. One function tells the
 * component registry which actor components content can create and which members it can fill. The
 * other stores callbacks in the start-up hooks and the level manager; installing them loads
 * nothing, since the work happens when a step or a level switch calls back. The callbacks capture
 * nothing and fetch the singletons when they run.
 */
#include "game/actors/ActorComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/task/Task.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/actors/GameActorAnimEvent.h"
#include "game/actors/GameActorDisplay.h"
#include "game/actors/GameCoin.h"
#include "game/actors/GameFightPose.h"
#include "game/actors/GamePlayerAttr.h"
#include "game/actors/GamePlayerCtl.h"
#include "game/actors/GamePlayerHealthy.h"
#include "game/actors/GamePlayerSkillManager.h"
#include "game/actors/GameplayJoystick.h"
#include "game/core/Main.h"
#include "game/core/StartupHooks.h"
#include "game/data/DataCtl.h"
#include "game/level/Context.h"
#include "game/level/LevelManager.h"

namespace tolvek {

// The strings are the keys content is matched by, separate from the C++ names. Renaming a member
// is harmless as long as its string stays; changing a string, even to correct its spelling, cuts
// off content that uses the old one.
void RegisterActorComponents() {
  auto& registry = engine::ComponentRegistry::Global();
  registry.Register<GameActorDisplay>("GameActorDisplay")
      .Field("Animator", &GameActorDisplay::Animator)
      .Field("EventHandler", &GameActorDisplay::EventHandler)
      .Field("MoveSpeed", &GameActorDisplay::MoveSpeed)
      .Field("AttackSpeed", &GameActorDisplay::AttackSpeed)
      .Field("AttackRange", &GameActorDisplay::AttackRange);
  // Has no content fields: its callbacks are assigned in code, by GameActor::SetupDisplay.
  registry.Register<GameActorAnimEvent>("GameActorAnimEvent");
  registry.Register<GamePlayerCtl>("GamePlayerCtl")
      .Field("_skillCommonCD", &GamePlayerCtl::_skillCommonCD)
      .Field("_sprintSpeed", &GamePlayerCtl::_sprintSpeed)
      .Field("_dashRange", &GamePlayerCtl::_dashRange)
      .Field("_attackSpaceTime", &GamePlayerCtl::_attackSpaceTime)
      .Field("_dashEff", &GamePlayerCtl::_dashEff)
      .Field("_targetMask", &GamePlayerCtl::_targetMask)
      .Field("_obstacleMaks", &GamePlayerCtl::_obstacleMaks)
      .Field("_lookAt", &GamePlayerCtl::_lookAt)
      .Field("_stunnedCDTime", &GamePlayerCtl::_stunnedCDTime)
      .Field("_stunnedTime", &GamePlayerCtl::_stunnedTime)
      .Field("_stunnedDamateMultiple", &GamePlayerCtl::_stunnedDamateMultiple)
      .Field("_physicalStrengthAtten", &GamePlayerCtl::_physicalStrengthAtten)
      .Field("_physicalStrengthRestore", &GamePlayerCtl::_physicalStrengthRestore);
  registry.Register<GamePlayerHealthy>("GamePlayerHealthy")
      .Field("_imgNormalHP", &GamePlayerHealthy::_imgNormalHP)
      .Field("_imgHpCache", &GamePlayerHealthy::_imgHpCache)
      .Field("_imgPhysicalStrength", &GamePlayerHealthy::_imgPhysicalStrength)
      .Field("_imgForceSneakingTime", &GamePlayerHealthy::_imgForceSneakingTime)
      .Field("_textHp", &GamePlayerHealthy::_textHp);
  registry.Register<GameCoin>("GameCoin").Field("_offset", &GameCoin::_offset).Field("_speed", &GameCoin::_speed);
  registry.Register<GameplayJoystick>("GameplayJoystick")
      .Field("_ThumbBg", &GameplayJoystick::_ThumbBg)
      .Field("_Thumb", &GameplayJoystick::_Thumb)
      .Field("_insideIcon", &GameplayJoystick::_insideIcon)
      .Field("_outsideIcon", &GameplayJoystick::_outsideIcon)
      .Field("_insideRadius", &GameplayJoystick::_insideRadius)
      .Field("_ThumbIcon", &GameplayJoystick::_ThumbIcon);
  registry.Register<GameFightPose>("GameFightPose")
      .Field("_imgIcon", &GameFightPose::_imgIcon)
      .Field("_imgCircle", &GameFightPose::_imgCircle)
      .Field("_imgEff1", &GameFightPose::_imgEff1)
      .Field("_imgEff2", &GameFightPose::_imgEff2)
      .Field("_imgCD", &GameFightPose::_imgCD)
      .Field("_textCountdown", &GameFightPose::_textCountdown);
}

namespace {
// The context takes its references from main before its load begins. As a coroutine this keeps
// main by reference, not as a copy, so the object must still exist when the body runs.
engine::Task LoadContext(Main& main) {
  Context::Instance().TakeReferences(main);
  co_await Context::Instance().Load();
}
}  // namespace

void InstallActorStartupHooks() {
  auto& hooks = StartupHooks::Instance();
  // Registered as a task rather than an action because loading suspends; the other steps finish
  // within their call.
  hooks.SetTask(StartupStep::LoadContext, [](Main& main) { return LoadContext(main); });
  hooks.SetAction(StartupStep::LoadSkills, [](Main&) {
    GamePlayerSkillManager& skills = GamePlayerSkillManager::Instance();
    // The skills are filled from the cached fight data before their events are hooked up, so no
    // handler registered here can run against an unfilled manager.
    skills.LoadFromCache(DataCtl::Instance().FightSkillDatas);
    skills.RegisterEvents();
  });
  hooks.SetAction(StartupStep::InitPlayerAttr, [](Main&) {
    GamePlayerAttr::Instance().Init();
    // Hands over a way to refresh the fight attributes, not a snapshot: each call reads the
    // player's attributes as they are at that moment. Init comes first so that the source is not
    // available before they are set up.
    DataCtl::Instance().SetFightAttrSource(
        [](FightAttrData& d) { d.UpdateFrom(GamePlayerAttr::Instance().BaseAttr()); });
  });
  hooks.SetAction(StartupStep::PlayBgm, [](Main&) { Context::Instance().PlayBGM(); });
  // Not a start-up step: this is set at once, and the context is looked up only when the level
  // manager asks for a level.
  LevelManager::Instance().SetLevelLoader([](bool isCheckAd) { Context::Instance().StartLoadNextLevel(isCheckAd); });
}

}  // namespace tolvek
