/*
 * Moves and turns its own object to follow one target and look at another, and reports the result
 * as a pose. UpdatePose writes the transform, which is also the starting point of the next damping
 * step; CurrentPose only reads it.
 */
#include "engine/render/model/VirtualCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

void VirtualCamera::OnEnable() {
  _snap = true;
  _activatedFrame = Time::FrameCount();
}

void VirtualCamera::SetFollow(Transform* target) {
  _follow = target ? Weak<GameObject>(&target->GetGameObject()) : Weak<GameObject>();
}

void VirtualCamera::SetLookAt(Transform* target) {
  _lookAt = target ? Weak<GameObject>(&target->GetGameObject()) : Weak<GameObject>();
}

Transform* VirtualCamera::Follow() const {
  GameObject* go = _follow.Get();
  return go ? &go->GetTransform() : nullptr;
}

Transform* VirtualCamera::LookAt() const {
  GameObject* go = _lookAt.Get();
  return go ? &go->GetTransform() : nullptr;
}

VirtualCamera::Pose VirtualCamera::UpdatePose(float dt) {
  Transform& self = GetTransform();
  if (Transform* follow = Follow()) {
    Vec3 goal = follow->Position() + FollowOffset;
    if (_snap || Damping <= 0.f) {
      self.SetPosition(goal);
    } else {
      // Exponential decay closes the same share of the gap however the time is split into frames.
      // With Damping 0.5 and dt 0.5, k is about 0.63; a negative dt counts as 0 and moves nothing.
      float k = 1.f - std::exp(-std::max(dt, 0.f) / Damping);
      self.SetPosition(Vec3::Lerp(self.Position(), goal, k));
    }
  }
  if (Transform* look = LookAt()) {
    // Measured after the move above, so the camera aims from its new position.
    Vec3 dir = look->Position() + LookAtOffset - self.Position();
    // A target at the camera's own position gives no direction, so the rotation stays.
    if (dir.SqrLength() > 1e-10f) {
      // Straight down or up has no heading; keep the world forward as the up hint there.
      Vec3 horizontal{dir.x, 0.f, dir.z};
      Vec3 up = horizontal.SqrLength() > 1e-10f ? Vec3::Up() : Vec3::Forward();
      self.SetRotation(Quat::LookRotation(dir, up));
    }
  }
  // Cleared even without a follow target, so one set after this update is approached with damping.
  _snap = false;
  return CurrentPose();
}

VirtualCamera::Pose VirtualCamera::CurrentPose() const {
  const Transform& self = GetTransform();
  return {self.Position(), self.Rotation(), FieldOfView};
}

}  // namespace engine
