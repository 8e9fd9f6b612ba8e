/*
 * Chooses the live virtual camera each step and moves this object's transform, and its Camera's
 * field of view, to that camera's pose. Step picks first, then updates the candidates' poses, then
 * blends and writes the result. The list of seen cameras and a rising stamp carry the activation
 * order from one step to the next.
 */
#include "engine/render/model/CameraBrain.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/model/Camera.h"

namespace engine {

void CameraBrain::LateUpdate() {
  Step(IgnoreTimeScale ? Engine::Current().GetTime().unscaledDeltaTime : Engine::Current().GetTime().deltaTime);
}

VirtualCamera* CameraBrain::PickLive(const std::vector<VirtualCamera*>& candidates) {
  // Forget cameras that stopped being candidates, so a re-activated one counts as the newest.
  std::erase_if(_seen, [&](const Seen& entry) {
    VirtualCamera* v = entry.Camera.Get();
    return !v || std::find(candidates.begin(), candidates.end(), v) == candidates.end();
  });
  for (VirtualCamera* v : candidates) {
    auto it = std::find_if(_seen.begin(), _seen.end(), [&](const Seen& e) { return e.Camera.Get() == v; });
    if (it == _seen.end()) {
      // Cameras first noticed in the same step are stamped in list order, so the later one counts
      // as newer.
      _seen.push_back({v, v->ActivatedFrame(), ++_stamp});
    } else if (it->ActivatedFrame != v->ActivatedFrame()) {
      // Switched off and on again between two of our steps.
      it->ActivatedFrame = v->ActivatedFrame();
      it->Stamp = ++_stamp;
    }
  }
  VirtualCamera* best = nullptr;
  uint64_t bestStamp = 0;
  for (const Seen& e : _seen) {
    VirtualCamera* v = e.Camera.Get();
    // Higher priority wins, and among equals the latest activation.
    if (!best || v->Priority > best->Priority || (v->Priority == best->Priority && e.Stamp > bestStamp)) {
      best = v;
      bestStamp = e.Stamp;
    }
  }
  return best;
}

void CameraBrain::Step(float dt) {
  std::vector<VirtualCamera*> candidates = Engine::Current().FindObjectsOfType<VirtualCamera>();
  VirtualCamera* live = PickLive(candidates);
  // Candidates that are not live are updated too, so a switch meets an up-to-date pose.
  for (VirtualCamera* v : candidates) v->UpdatePose(dt);
  if (!live) {
    // _hasPose stays set, so the next live camera blends from where this one was left.
    _live.Reset();
    return;
  }
  Transform& t = GetTransform();
  auto* camera = GetComponent<Camera>();
  if (live != _live.Get()) {
    if (_hasPose && DefaultBlend > 0.f) {
      // Taken from the transform as it stands, so a switch in mid-blend continues without a jump.
      _from = {t.Position(), t.Rotation(), camera ? camera->FieldOfView : live->FieldOfView};
      _blendTime = 0.f;
      _blendDuration = DefaultBlend;
    } else {
      _blendDuration = 0.f;
    }
    _live = live;
  } else if (IsBlending()) {
    _blendTime += std::max(dt, 0.f);
  }
  // Read anew each step, so a blend follows a target that keeps moving.
  VirtualCamera::Pose pose = live->CurrentPose();
  if (IsBlending()) {
    float x = std::clamp(_blendTime / _blendDuration, 0.f, 1.f);
    // Smoothstep: 0.125 s into a 0.5 s blend, x is 0.25 and the weight about 0.156.
    float w = x * x * (3.f - 2.f * x);
    pose.Position = Vec3::Lerp(_from.Position, pose.Position, w);
    pose.Rotation = Quat::Slerp(_from.Rotation, pose.Rotation, w);
    pose.FieldOfView = math::Lerp(_from.FieldOfView, pose.FieldOfView, w);
  }
  t.SetPosition(pose.Position);
  t.SetRotation(pose.Rotation);
  if (camera) camera->FieldOfView = pose.FieldOfView;
  _hasPose = true;
}

}  // namespace engine
