/*
 * Keeps a wall going up and down through a chain of callbacks. Start records the resting position
 * and opens the wall; MoveTo tweens to an end, waits out the hold and then starts the opposite
 * move. The callbacks hold the wall weakly, so the chain stops once it is gone.
 */
#include "game/monsters/GameDynamicWall.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/core/Scheduler.h"

namespace tolvek {

void GameDynamicWall::Start() {
  // Taken before Open moves the wall, because Close returns to this position.
  _originPos = GetTransform().Position();
  _obstacle = GetGameObject().GetComponent<engine::NavMeshObstacle>();
  Open();
}

// The rise is relative to the current height: from y 0 it ends at 3, but a call at y 3 would end
// at 6.
void GameDynamicWall::Open() { MoveTo(GetTransform().Position() + engine::Vec3{0.f, C_RISE, 0.f}, true); }

void GameDynamicWall::Close() { MoveTo(_originPos, false); }

void GameDynamicWall::MoveTo(engine::Vec3 end, bool thenClose) {
  if (engine::NavMeshObstacle* obstacle = _obstacle.Get()) obstacle->CarveOnlyStationary = false;
  engine::Weak<GameDynamicWall> self(this);
  engine::Tween::Move(GetTransform(), end, C_MOVE_SECONDS).SetEase(engine::Ease::Linear).OnComplete([self, thenClose] {
    GameDynamicWall* wall = self.Get();
    if (!wall) return;
    if (engine::NavMeshObstacle* obstacle = wall->_obstacle.Get()) obstacle->CarveOnlyStationary = true;
    auto next = [self, thenClose] {
      if (GameDynamicWall* w = self.Get()) thenClose ? w->Close() : w->Open();
    };
    // Owned by the wall: a map unloaded during the hold drops the wait instead of calling into a freed wall.
    if (Scheduler::HasSceneInstance()) {
      Scheduler::Instance().AddTimeout(wall, C_HOLD_SECONDS, next);
    } else {
      engine::Tween::DelayedCall(wall, C_HOLD_SECONDS, next);
    }
  });
}

}  // namespace tolvek
