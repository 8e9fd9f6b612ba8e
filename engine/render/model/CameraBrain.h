#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/model/VirtualCamera.h"

namespace engine {

// Sits beside the Camera and, after every other late update has moved the targets, puts the camera where the live
// virtual camera says. A change of live camera blends from the pose the camera had to the new one over
// DefaultBlend seconds (ease in and out); a camera going inactive in mid-blend is simply left behind. With no
// candidate at all the camera stays where it is.
class CameraBrain : public Component {
 public:
  float DefaultBlend = 0.5f;     // seconds; 0 cuts
  bool IgnoreTimeScale = false;  // blend and damp on real time (cut-scenes that run while the game is paused)

  VirtualCamera* ActiveVirtualCamera() const { return _live.Get(); }
  bool IsBlending() const { return _blendDuration > 0.f && _blendTime < _blendDuration; }

  void LateUpdate() override;
  // One step of the rig with an explicit frame time; LateUpdate calls it with the frame's delta time.
  void Step(float dt);

 private:
  VirtualCamera* PickLive(const std::vector<VirtualCamera*>& candidates);

  Weak<VirtualCamera> _live;
  struct Seen {
    Weak<VirtualCamera> Camera;
    int64_t ActivatedFrame = 0;
    uint64_t Stamp = 0;  // rises with every activation the brain notices
  };
  std::vector<Seen> _seen;
  uint64_t _stamp = 0;
  VirtualCamera::Pose _from;
  float _blendTime = 0.f;
  float _blendDuration = 0.f;
  bool _hasPose = false;
};

}  // namespace engine
