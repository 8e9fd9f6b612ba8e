#pragma once

#include <cstdint>

namespace tolvek {

// Ids of the game's event bus. The comment on each id names the payload that travels with it; a listener reads the
// payload by that type (see EventParams).
enum class GameEvent : int32_t {
  GameplayGoldChanged = 1,             // none
  GameplayMonsterDead = 2,             // GameMonsterCtl* (the dying monster)
  GameplayPlayerDead = 3,              // GamePlayerCtl*
  GameplayEnterPortal = 4,             // GamePortal* (the portal entered)
  GameplayMissionCompleted = 5,        // none
  GameplayPlayerAttrChenged = 6,       // none
  GameplaySelectBuffCompleted = 7,     // none
  GameplaySwitchLevel = 8,             // none
  GameplayClosePlayerControl = 9,      // none
  GameplayOpenPlayerControl = 10,      // none
  GameplayMonsterAlert = 11,           // MonsterAlertData (Sender, Target)
  GameplayLoadNextLevel = 12,          // none
  GameplayStunnedCD = 13,              // float: ambush cooldown, seconds
  GameplayRefreshStunnedCD = 14,       // none
  GameplayDashTime = 15,               // none
  GameplayMonsterDelete = 16,          // GameMonsterCtl* (being destroyed)
  GameplayBoostSkill = 17,             // GameSkillBoostResult
  GameplayUseSkill = 18,               // GameSkillType
  GameplayRefreshSkillCompleted = 19,  // none
  GameplayOpenSneaking = 20,           // float: seconds until hidden
  GameplayCloseSneaking = 21,          // none
  GameplayOpenFightPose = 22,          // none
  GameplayCloseFightPose = 23,         // bool: whether the player is sneaking
  GameplayImmediatelySneaking = 24,    // none
  GameplayStopAllActors = 25,          // none
  GameplayUpgradeInnate = 26,          // none
  AdSomeoneReady = 100,                // AdResult
  AdSomeoneCompleted = 101,            // AdResult
  AdSomeoneSkipped = 102,              // AdResult
};

}  // namespace tolvek
