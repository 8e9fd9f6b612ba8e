#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

// A camera pose the CameraBrain on the real camera may take. With a Follow target the pose sits at the target's
// position plus FollowOffset (world axes); without one it stays where this object is. With a LookAt target it
// faces the target's position plus LookAtOffset; without one it keeps this object's rotation. A virtual camera is
// a candidate while its object is active and the component enabled; the brain takes the candidate with the highest
// Priority (ties: the one that became a candidate last).
class VirtualCamera : public Component {
 public:
  struct Pose {
    Vec3 Position;
    Quat Rotation;
    float FieldOfView = 60.f;
  };

  int Priority = 10;
  Vec3 FollowOffset{0.f, 10.f, -7.f};
  Vec3 LookAtOffset;
  float FieldOfView = 60.f;
  // Seconds for the position to close most (63%) of the gap to its follow point; 0 snaps.
  float Damping = 0.f;

  void SetFollow(Transform* target);
  void SetLookAt(Transform* target);
  // Null when unset or when the target's object was destroyed.
  Transform* Follow() const;
  Transform* LookAt() const;

  // Moves this object to where its targets put it after `dt` seconds, and returns that pose. The brain calls it
  // once a frame for every candidate so damping stays continuous.
  Pose UpdatePose(float dt);
  // The pose as last computed (this object's transform).
  Pose CurrentPose() const;

  void OnEnable() override;
  // The frame in which this camera last became active (the brain's tie-break).
  int64_t ActivatedFrame() const { return _activatedFrame; }

 private:
  friend class VirtualCameraFields;
  Weak<GameObject> _follow;
  Weak<GameObject> _lookAt;
  int64_t _activatedFrame = -1;
  bool _snap = true;  // the first pose after activation jumps to the target instead of damping towards it
};

}  // namespace engine
