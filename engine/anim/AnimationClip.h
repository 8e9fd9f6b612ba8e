#pragma once

#include <string>
#include <vector>

#include "engine/anim/AnimEventArg.h"
#include "engine/core/Math.h"

namespace engine {

// One motion of a model: curves that move, turn or scale its named parts, and events at marked times. Curves are
// offsets from a part's rest pose (the pose it had when the animator first bound it), so one clip serves every model
// whose parts share the names:
//   position — added to the rest local position (world units, in the parent's space);
//   rotation — Euler degrees applied after the rest local rotation (so 360 is a full turn);
//   scale    — multiplies the rest local scale component-wise (1, 1, 1 is the rest scale).
class AnimationClip {
 public:
  enum class Property { Position, Rotation, Scale };
  enum class Interpolation { Linear, Step, Smooth };

  struct Key {
    float Time = 0.f;  // seconds from the clip's start
    Vec3 Value;
  };

  struct Curve {
    std::string Path;  // child path from the animator's object ("Body/ArmL"); "" is the object itself
    Property Prop = Property::Position;
    Interpolation Interp = Interpolation::Linear;
    std::vector<Key> Keys;  // at least one, times ascending

    // Value at `time` seconds; before the first key the first value, after the last key the last value.
    Vec3 Evaluate(float time) const;
  };

  struct Event {
    float Time = 0.f;  // seconds, within [0, Length]
    std::string Function;
    AnimEventArg Arg;
  };

  std::string Name;
  float Length = 1.f;  // seconds, > 0
  bool Loop = false;
  std::vector<Curve> Curves;
  std::vector<Event> Events;  // ascending by time; events at the same time keep their file order

  // The pose time for `stateTime` seconds since the clip started: wrapped when looping, held at the end otherwise.
  float PoseTime(double stateTime) const;

  // The rest value of a property: what a curve of that property means by "no change".
  static Vec3 Neutral(Property prop) { return prop == Property::Scale ? Vec3::One() : Vec3::Zero(); }
};

}  // namespace engine
