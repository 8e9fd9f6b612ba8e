#include "game/actors/GameHealthy.h"

#include "engine/core/GameObject.h"
#include "engine/render/model/Camera.h"

namespace tolvek {

void GameHealthy::LateUpdate() {
  engine::GameObject* target = Target.Get();
  if (!target) return;
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;
  engine::Vec3 screen = camera->WorldToScreenPoint(target->GetTransform().Position());
  // UI world coordinates are screen pixels (the root canvas scales its tree so).
  GetTransform().SetPosition({screen.x + Offset.x, screen.y + Offset.y, Offset.z});
}

}  // namespace tolvek
