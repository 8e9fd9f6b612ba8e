// The cone's detection pass, apart from its drawing: the physics and render layers each define a Bounds.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/monsters/FieldOfView.h"

namespace tolvek {

// Rebuilds the list from empty, so targets that left drop out. The sphere query limits the
// distance, then the angle and the obstacle ray filter what remains.
void FieldOfView::FindVisibleTargets() {
  visibleTargets.clear();
  const engine::Transform& self = GetTransform();
  const engine::Vec3 origin = self.Position();
  const engine::Vec3 forward = self.Forward();
  for (engine::Collider* c : engine::Physics::OverlapSphere(origin, viewRaidus, targetMask)) {
    engine::Transform& target = c->GetTransform();
    engine::Vec3 toTarget = target.Position() - origin;
    engine::Vec3 dir = toTarget.Normalized();
    float cosine = std::clamp(engine::Vec3::Dot(forward.Normalized(), dir), -1.f, 1.f);
    float angle = std::acos(cosine) * 180.f / std::numbers::pi_v<float>;
    // An opening of 90 accepts angles below 45. Written as a negation, it also rejects a NaN
    // angle.
    if (!(angle < viewAngle / 2.f)) continue;
    // The ray is only as long as the distance to the target, so obstacles behind it do not hide
    // it.
    if (!engine::Physics::Raycast(origin, dir, toTarget.Length(), obstacleMask)) {
      visibleTargets.emplace_back(&target);
    }
  }
}

}  // namespace tolvek
