#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform;

// Plays an AnimatorController on this object's model. Each Update it advances the current state by the frame's
// game time × Speed × the state's speed, fires the clip's events whose marked time the play head passed, follows
// the first transition whose conditions hold and poses the parts the controller animates.
//
// @par Timing rules
//  - Transitions are checked before and after the clip advances: a parameter set in the last late update switches
//    state before the old clip plays on, and an exit time is met on the frame the clip reaches it.
//  - An event fires once each time the play head passes its time, also when one frame jumps over it or over several
//    passes of a looping clip; events at 0 fire as the state starts. A state being faded out fires nothing.
//  - A trigger stays set until a transition that names it is taken (or ResetTrigger); taking it clears it.
//  - Speed 0 (or a paused game) freezes everything: no time, no events, no transitions; parameters still change and
//    act once time moves again.
//
// Events go to every component on this object that derives from AnimEventReceiver; a name no receiver knows is
// logged once.
class Animator : public Component {
 public:
  float Speed = 1.f;          // playback rate; the game sets it from the actor's speed
  bool UnscaledTime = false;  // advance on real time (screens that animate while the game clock stands still)

  // Starts the controller in its default state with every parameter at its default, taking the parts' present
  // local poses as their rest poses.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& Controller() const { return _controller; }

  void SetInteger(std::string_view name, int value);
  void SetFloat(std::string_view name, float value);
  void SetBool(std::string_view name, bool value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  int GetInteger(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  bool GetBool(std::string_view name) const;  // for a trigger: whether it is set
  bool HasParameter(std::string_view name) const;

  // The current state (the one being faded in during a cross-fade); empty without a controller.
  std::string_view CurrentStateName() const;
  bool IsInState(std::string_view name) const { return CurrentStateName() == name; }
  // Seconds of clip time since the current state started, and that over the clip's length (1.5 = half way through
  // the second pass of a loop; a non-looping clip keeps counting past 1 while it holds its last pose).
  double StateTime() const { return _time; }
  float NormalizedTime() const;
  bool IsInTransition() const { return _fromState >= 0; }

  // Jumps to a state at once (no fade, its events at 0 fire on the next step). An unknown name is logged and
  // ignored.
  void Play(std::string_view state);
  // Finds the animated parts again (after the model's children changed) and takes their present poses as rest.
  void Rebind();

  void Awake() override;
  void Update() override;
  // One step with an explicit game-time delta (before Speed); Update calls it with the frame's delta time.
  void Step(float dt);

 private:
  struct Value {
    int Int = 0;
    float Float = 0.f;
    bool Bool = false;
  };
  struct Rest {
    Weak<Transform> Target;  // a part may be destroyed while the animator lives
    Vec3 Position;
    Quat Rotation;
    Vec3 Scale = Vec3::One();
  };

  int Param(std::string_view name, AnimatorController::ParameterType want, const char* op) const;
  void EnterState(int state, float fadeSeconds);
  bool TryTransition(bool afterAdvance);
  bool ConditionsHold(const AnimatorController::Transition& t, double stateTime, int state) const;
  void FireEvents(const AnimationClip& clip, double from, double to, bool inclusiveFrom);
  void Dispatch(const AnimationClip::Event& e);
  void ApplyPose();
  void SampleState(int state, double time, std::vector<Vec3>& out) const;

  std::shared_ptr<const AnimatorController> _controller;
  std::vector<Value> _values;
  std::vector<Rest> _rest;
  // The poses of the current and the fading state, reused every frame.
  std::vector<Vec3> _sampled, _sampledFrom;
  bool _bound = false;  // _rest holds the parts of the present controller
  int _state = -1;
  double _time = 0.0;
  bool _entryPending = false;  // the current state's events at 0 are still to fire
  int _fromState = -1;         // the state being faded out, or -1
  double _fromTime = 0.0;
  float _fade = 0.f;
  float _fadeDuration = 0.f;
  uint64_t _generation = 0;  // bumped on every state change, so an event that switches state ends the old walk
  mutable std::vector<std::string> _reported;  // names already logged, so a bad name is reported once
};

}  // namespace engine
