#pragma once

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/actors/GameActorDisplay.h"
#include "game/monsters/MonsterAttackMode.h"

namespace tolvek {

class FieldOfView;

// A monster model's tuning, set per model template.
class GameMonsterDisplay : public GameActorDisplay {
 public:
  engine::Weak<FieldOfView> Fow;
  engine::Weak<FieldOfView> HearingFow;  // must see the player's layer only
  engine::Weak<engine::Transform> StunnedEffPlace;
  float AlertRange = 1.f;
  float AlertnessRange = 2.f;
  float FollowSpeed = 3.f;
  float TurnSpeed = 5.f;
  float HandUpSpeed = 0.f;
  float AttackSpaceTime = 1.f;
  float FightTurnSpeed = 0.f;
  float AlertnessTurnDelayTime = 0.3f;
  float HighAlertnessDuration = 1.f;
  MonsterAttackMode AttackMode = MonsterAttackMode::Melee;
};

}  // namespace tolvek
