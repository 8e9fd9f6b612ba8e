#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

// What an Animator plays: its parameters, states (each playing one clip at a speed) and the transitions between them.
// Controllers are content, read once by FromJson and shared (immutable) by every animator that uses them.
//
// File format (every key but "states" and "clips" is optional; unknown keys are errors, so typos surface):
//   { "parameters": [ {"name": "Attack", "type": "int|float|bool|trigger", "default": 0} ],
//     "clips": { "walk": "a_walk",   (the key of a clip asset, kind "animclip", shared between controllers)
//                "attack": { "length": 0.8, "loop": true,
//                            "curves": [ {"path": "Body/ArmR", "property": "rotation|position|scale",
//                                         "interpolation": "linear|step|smooth",
//                                         "keys": [ [0, [0, 0, 0]], [0.4, [-90, 0, 0]] ]} ],
//                            "events": [ {"time": 0.4, "function": "OnAttack1", "int": 1} ] } },
//     "defaultState": "Idle",
//     "states": [ {"name": "Idle", "clip": "idle", "speed": 1,
//                  "transitions": [ {"to": "Attack", "conditions": [ {"parameter": "Attack", "mode": "equals",
//                                                                     "threshold": 1} ],
//                                    "hasExitTime": false, "exitTime": 1, "duration": 0.1} ]} ],
//     "anyState": [ {"to": "Dead", "conditions": [ {"parameter": "Dead", "mode": "if"} ],
//                    "canTransitionToSelf": false} ] }
// Condition modes: "if" (bool true, trigger set), "ifNot" (bool false), "greater", "less" (int, float), "equals",
// "notEqual" (int). A transition needs a condition or an exit time. Exit time is in normalised clip time (1 = one
// pass); duration is the cross-fade in seconds of state time.
class AnimatorController {
 public:
  enum class ParameterType { Int, Float, Bool, Trigger };
  enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

  struct Parameter {
    std::string Name;
    ParameterType Type = ParameterType::Int;
    float DefaultFloat = 0.f;
    int DefaultInt = 0;
    bool DefaultBool = false;
  };

  struct Condition {
    int Parameter = -1;  // index into Parameters()
    ConditionMode Mode = ConditionMode::If;
    float Threshold = 0.f;
  };

  struct Transition {
    int To = -1;  // index into States()
    std::vector<Condition> Conditions;
    bool HasExitTime = false;
    float ExitTime = 1.f;
    float Duration = 0.f;
    bool CanTransitionToSelf = false;  // any-state transitions only
  };

  struct State {
    std::string Name;
    int Clip = -1;  // index into Clips()
    float Speed = 1.f;
    std::vector<Transition> Transitions;
  };

  // A (part, property) that some clip of the controller animates. An animator writes exactly these on its model,
  // every frame, and leaves every other transform alone (so tweens on other parts keep working).
  struct Binding {
    std::string Path;
    AnimationClip::Property Prop = AnimationClip::Property::Position;
  };

  struct LoadResult {
    std::shared_ptr<const AnimatorController> Controller;  // null when Errors is not empty
    std::vector<std::string> Errors;                       // "file: field.path: what is wrong"
    bool Ok() const { return Errors.empty(); }
    std::string ErrorText() const;  // the errors joined with "; "
  };

  // Finds a clip asset by key for a controller whose "clips" entry is a key instead of a clip object; null when
  // there is none.
  using ClipLookup = std::function<const AnimationClip*(const std::string& key)>;

  // Reads a controller from its JSON; `fileName` names it in every error and becomes its Name().
  static LoadResult FromJson(const nlohmann::json& json, const std::string& fileName, ClipLookup lookup = nullptr);
  // Reads one clip file ({"length", "loop", "curves", "events"}); null with `errors` filled when it is broken.
  static std::shared_ptr<const AnimationClip> ClipFromJson(const nlohmann::json& json, const std::string& fileName,
                                                           const std::string& name, std::vector<std::string>& errors);

  const std::string& Name() const { return _name; }
  const std::vector<Parameter>& Parameters() const { return _parameters; }
  const std::vector<AnimationClip>& Clips() const { return _clips; }
  const std::vector<State>& States() const { return _states; }
  const std::vector<Transition>& AnyStateTransitions() const { return _anyState; }
  int DefaultState() const { return _defaultState; }
  const std::vector<Binding>& Bindings() const { return _bindings; }
  // For clip c and its curve k, the index of that curve's binding.
  int CurveBinding(int clip, int curve) const {
    return _curveBindings[static_cast<size_t>(clip)][static_cast<size_t>(curve)];
  }

  int FindParameter(std::string_view name) const;  // -1 when absent
  int FindState(std::string_view name) const;
  int FindClip(std::string_view name) const;

 private:
  friend class AnimatorControllerReader;
  std::string _name;
  std::vector<Parameter> _parameters;
  std::vector<AnimationClip> _clips;
  std::vector<State> _states;
  std::vector<Transition> _anyState;
  int _defaultState = 0;
  std::vector<Binding> _bindings;
  std::vector<std::vector<int>> _curveBindings;
};

}  // namespace engine
