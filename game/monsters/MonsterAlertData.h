#pragma once

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace tolvek {

class GameMonsterCtl;

// Payload of GameplayMonsterAlert: who raises it and where the others are to go.
struct MonsterAlertData {
  engine::Weak<GameMonsterCtl> Sender;
  engine::Weak<engine::Transform> Target;
};

}  // namespace tolvek
