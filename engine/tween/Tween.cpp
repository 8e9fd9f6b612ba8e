/*
 * Builds the cores behind the Tween factories and hands them to the engine's tween manager. Each
 * Transform factory picks a core, records the target through Watch and ends in Register, which
 * returns a weak handle. Plain moves, scaling and direct rotation share a getter/setter core,
 * while shortest rotation, jumps and shakes have their own. In those, Begin captures the start
 * pose and Goto turns eased progress into a pose, so Begin must come first.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

Vec3 RoundVec(Vec3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

// The cores keep a bare Transform pointer, so the owner id set here backs the TargetAlive() check
// the manager makes before each step. KillByTarget and IsTweening search by the key.
void Watch(detail::TweenCore& core, Transform& t) {
  core.targetKey = detail::TargetKey(&t);
  core.targetOwner = detail::OwnerIdOf(&t);
}

// Shortest-way rotation: slerp between the two orientations.
class RotateShortestCore : public detail::TweenCore {
 public:
  RotateShortestCore(Transform& t, Vec3 endEuler, bool local) : _t(&t), _endEuler(endEuler), _local(local) {}

 protected:
  void Begin() override {
    _from = _local ? _t->LocalRotation() : _t->Rotation();
    // `relative` is read here, not in the constructor, because SetRelative runs on the handle
    // after the core exists. A yaw of 350 plus an offset of 20 gives 370, the same orientation as
    // 10.
    _to = Quat::Euler(relative ? _from.EulerAngles() + _endEuler : _endEuler);
  }
  void Goto(float eased, int64_t) override {
    Quat q = Quat::Slerp(_from, _to, eased);
    if (_local) {
      _t->SetLocalRotation(q);
    } else {
      _t->SetRotation(q);
    }
  }

 private:
  Transform* _t;
  Vec3 _endEuler;
  bool _local;
  Quat _from, _to;
};

class JumpCore : public detail::TweenCore {
 public:
  JumpCore(Transform& t, Vec3 end, float power, int count, bool snapping, bool local)
      : _t(&t), _end(end), _power(power), _count(std::max(0, count)), _snapping(snapping), _local(local) {}

 protected:
  void Begin() override {
    _from = _local ? _t->LocalPosition() : _t->Position();
    _to = relative ? _from + _end : _end;
  }
  void Goto(float eased, int64_t) override {
    Vec3 v = Vec3::Lerp(_from, _to, eased);
    // Both ends skip the hop and the rounding, so they land on the unrounded `_from` and `_to`. An
    // ease that overshoots 1 skips them too.
    if (eased > 0.f && eased < 1.f) {
      // Each hop is a parabola over its share of the way, `_power` high at its middle.
      const float phase = eased * static_cast<float>(_count);
      const float f = phase - std::floor(phase);
      // With power 3 and two hops, eased 0.125 gives f = 0.25 and a lift of 3 * 4 * 0.25 * 0.75 =
      // 2.25. A count of 0 keeps f at 0, so nothing hops.
      v.y += _power * 4.f * f * (1.f - f);
      if (_snapping) v = RoundVec(v);
    }
    if (_local) {
      _t->SetLocalPosition(v);
    } else {
      _t->SetPosition(v);
    }
  }

 private:
  Transform* _t;
  Vec3 _end, _from, _to;
  float _power;
  int _count;
  bool _snapping;
  bool _local;
};

// A uniform height z with a uniform angle spreads directions evenly over the unit sphere. Changing
// the order of the two draws changes the shake a seed yields.
Vec3 RandomDirection(Random& rng) {
  const float z = rng.NextFloat(-1.f, 1.f);
  const float a = rng.NextFloat(0.f, 2.f * kPi);
  const float r = std::sqrt(std::max(0.f, 1.f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

// The shake's path is fixed when it is created: points around the start, each heading roughly back the way the
// last one came, shrinking with fade-out; the last point is the start itself.
class ShakeCore : public detail::TweenCore {
 public:
  ShakeCore(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool snapping, bool fadeOut,
            Random& rng)
      : _t(&t), _snapping(snapping) {
    // At least two segments, so there is an inner point and the fade's divisor n - 1 is not zero.
    // Vibrato 10 over 0.5 s gives n = 5: points 0 and 5 stay zero, and 1 to 4 fade as 1, 0.75,
    // 0.5, 0.25.
    const int n = std::max(2, static_cast<int>(std::lround(static_cast<float>(std::max(0, vibrato)) * duration)));
    randomness = std::clamp(randomness, 0.f, 180.f);
    _points.assign(static_cast<size_t>(n) + 1, Vec3::Zero());
    Vec3 dir = RandomDirection(rng);
    for (int i = 1; i < n; ++i) {
      if (i > 1) {
        // Turning about an axis perpendicular to `dir` makes the angle the exact deviation from
        // straight back. Parallel directions give no such axis, hence the fallbacks to Up and then
        // Right.
        Vec3 axis = Vec3::Cross(dir, RandomDirection(rng)).Normalized();
        if (axis.SqrLength() < 0.5f) axis = Vec3::Cross(dir, Vec3::Up()).Normalized();
        if (axis.SqrLength() < 0.5f) axis = Vec3::Right();
        dir = (Quat::AngleAxis(rng.NextFloat(-randomness, randomness), axis) * -dir).Normalized();
      }
      const float fade = fadeOut ? 1.f - static_cast<float>(i - 1) / static_cast<float>(n - 1) : 1.f;
      _points[static_cast<size_t>(i)] = Vec3::Scale(dir, strength) * fade;
    }
  }

 protected:
  void Begin() override { _from = _t->LocalPosition(); }
  void Goto(float eased, int64_t) override {
    const int segments = static_cast<int>(_points.size()) - 1;
    const float s = std::clamp(eased, 0.f, 1.f) * static_cast<float>(segments);
    // With 5 segments, eased 0.5 gives s = 2.5, half-way between points 2 and 3. At eased 1 the
    // cap picks segment 4 with fraction 1, keeping i + 1 inside the array.
    const int i = std::min(static_cast<int>(s), segments - 1);
    Vec3 offset = Vec3::Lerp(_points[static_cast<size_t>(i)], _points[static_cast<size_t>(i) + 1], s - i);
    if (_snapping) offset = RoundVec(offset);
    _t->SetLocalPosition(_from + offset);
  }

 private:
  Transform* _t;
  bool _snapping;
  Vec3 _from;
  std::vector<Vec3> _points;
};

class CallCore : public detail::TweenCore {
 protected:
  void Goto(float, int64_t) override {}
};

// Returns the concrete ValueCore so that Move and LocalMove can set `snapping` on it.
std::shared_ptr<detail::ValueCore<Vec3>> Vec3Core(Transform& t, Vec3 (Transform::*get)() const,
                                                  void (Transform::*set)(Vec3), Vec3 end) {
  Transform* p = &t;
  return std::make_shared<detail::ValueCore<Vec3>>([p, get] { return (p->*get)(); }, [p, set](Vec3 v) { (p->*set)(v); },
                                                   end);
}

}  // namespace

Tween Tween::Register(std::shared_ptr<detail::TweenCore> core, float duration) {
  // Negative, infinite and NaN durations become 0.
  core->duration = std::isfinite(duration) ? std::max(0.f, duration) : 0.f;
  // The manager's copy keeps the core alive. Advance skips cores created in the current frame, so
  // settings chained on the handle right away apply before the first step.
  Engine::Current().Tweens().Add(core);
  return Tween(core);
}

Tween Tween::Move(Transform& t, Vec3 end, float duration, bool snapping) {
  auto core = Vec3Core(t, &Transform::Position, &Transform::SetPosition, end);
  core->snapping = snapping;
  Watch(*core, t);
  return Register(core, duration);
}

Tween Tween::LocalMove(Transform& t, Vec3 end, float duration, bool snapping) {
  auto core = Vec3Core(t, &Transform::LocalPosition, &Transform::SetLocalPosition, end);
  core->snapping = snapping;
  Watch(*core, t);
  return Register(core, duration);
}

Tween Tween::Rotate(Transform& t, Vec3 endEuler, float duration, RotateMode mode) {
  std::shared_ptr<detail::TweenCore> core;
  if (mode == RotateMode::Shortest) {
    core = std::make_shared<RotateShortestCore>(t, endEuler, false);
  } else {
    core = Vec3Core(t, &Transform::EulerAngles, &Transform::SetEulerAngles, endEuler);
  }
  Watch(*core, t);
  return Register(core, duration);
}

Tween Tween::LocalRotate(Transform& t, Vec3 endEuler, float duration, RotateMode mode) {
  std::shared_ptr<detail::TweenCore> core;
  if (mode == RotateMode::Shortest) {
    core = std::make_shared<RotateShortestCore>(t, endEuler, true);
  } else {
    core = Vec3Core(t, &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles, endEuler);
  }
  Watch(*core, t);
  return Register(core, duration);
}

Tween Tween::Scale(Transform& t, Vec3 end, float duration) {
  auto core = Vec3Core(t, &Transform::LocalScale, &Transform::SetLocalScale, end);
  Watch(*core, t);
  return Register(core, duration);
}

Tween Tween::Jump(Transform& t, Vec3 end, float power, int count, float duration, bool snapping) {
  auto core = std::make_shared<JumpCore>(t, end, power, count, snapping, false);
  Watch(*core, t);
  return Register(core, duration);
}

Tween Tween::LocalJump(Transform& t, Vec3 end, float power, int count, float duration, bool snapping) {
  auto core = std::make_shared<JumpCore>(t, end, power, count, snapping, true);
  Watch(*core, t);
  return Register(core, duration);
}

Tween Tween::ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool snapping,
                           bool fadeOut) {
  // The random draws happen in this call, even if the tween is delayed or killed before it starts.
  auto core = std::make_shared<ShakeCore>(t, duration, strength, vibrato, randomness, snapping, fadeOut,
                                          Engine::Current().GetRandom());
  Watch(*core, t);
  return Register(core, duration);
}

Tween Tween::UnownedDelayedCall(float delay, std::function<void()> fn) {
  auto core = std::make_shared<CallCore>();
  core->delay = std::max(0.f, delay);
  core->onComplete = std::move(fn);
  // With no duration of its own, the tween completes once the delay is over, which runs `fn`.
  return Register(core, 0.f);
}

// An empty id matches nothing and returns 0, so tweens without an id are not reached.
int Tween::KillById(const std::string& id, bool complete) { return Engine::Current().Tweens().KillById(id, complete); }

}  // namespace engine
