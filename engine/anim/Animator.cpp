/*
 * Runs a parsed controller as a state machine and writes the outcome onto the transforms of the
 * animated parts. A step has a fixed order: take a transition that is already due, advance the
 * clocks, fire the events passed, look for a transition again, then sample and pose. States, clips
 * and parameters are addressed by index, with _values parallel to the controller's parameters and
 * _rest parallel to its bindings, so both have to follow a change of controller. Events call out
 * to components that may call back in, and _generation is compared after such a call to notice a
 * state change made there.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimEventReceiver.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
using Type = AnimatorController::ParameterType;
using Mode = AnimatorController::ConditionMode;

// The words used in error messages, the same ones the controller file uses for its types.
const char* TypeName(Type t) {
  switch (t) {
    case Type::Int:
      return "int";
    case Type::Float:
      return "float";
    case Type::Bool:
      return "bool";
    case Type::Trigger:
      return "trigger";
  }
  return "?";
}

// Several passes of a tiny looping clip in one long frame are still each reported, up to this many; beyond it the
// frame is treated as a stall and the passes in between are dropped.
constexpr double kMaxPassesPerStep = 1000.0;
// Frame times summed in floats land a hair short of marks written in the clip (twelve 0.05 s frames are not quite
// 0.6 s); a mark that close counts as reached, the same for events and exit times, so an exit at the end of a clip
// never leaves before the event at its end.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  _controller = std::move(controller);
  _values.clear();
  _state = -1;
  _fromState = -1;
  // Counted here as well as in EnterState, because taking the controller away enters no state, yet
  // an event walk still running must notice the change.
  ++_generation;
  if (!_controller) {
    // The parts keep the pose they had last; their rest poses are dropped, not written back.
    _rest.clear();
    return;
  }
  for (const auto& p : _controller->Parameters()) {
    Value v;
    v.Int = p.DefaultInt;
    v.Float = p.DefaultFloat;
    v.Bool = p.DefaultBool;
    _values.push_back(v);
  }
  // _rest still belongs to the previous controller here. With the flag down, the next ApplyPose
  // goes through Rebind, which puts the old rest poses back before it records new ones.
  _bound = false;
  // With no states _state stays -1, which Step and ApplyPose take as nothing to play.
  if (!_controller->States().empty()) EnterState(_controller->DefaultState(), 0.f);
  // While a template is being built the model's parts may not exist yet; Awake binds them.
  if (!GetGameObject().GetEngine().IsBuilding()) ApplyPose();
}

void Animator::Awake() {
  if (_controller && !_bound) ApplyPose();
}

void Animator::Rebind() {
  // Put the old rest poses back first so rebinding twice does not take an animated pose as rest.
  for (const Rest& r : _rest) {
    if (!r.Target) continue;
    r.Target->SetLocalPosition(r.Position);
    r.Target->SetLocalRotation(r.Rotation);
    r.Target->SetLocalScale(r.Scale);
  }
  _rest.clear();
  _bound = true;
  if (!_controller) return;
  Transform& self = GetTransform();
  for (const auto& b : _controller->Bindings()) {
    Rest r;
    r.Target = b.Path.empty() ? &self : self.Find(b.Path);
    if (!r.Target) {
      // The prefix keeps this key apart from the parameter, state and event reports that share
      // _reported, so one name can be logged once for each kind of problem.
      std::string key = "part:" + b.Path;
      if (std::find(_reported.begin(), _reported.end(), key) == _reported.end()) {
        _reported.push_back(key);
        Log::Error("animator on \"" + GetGameObject().Name() + "\": controller " + _controller->Name() +
                   " animates \"" + b.Path + "\", which the model does not have");
      }
    } else {
      r.Position = r.Target->LocalPosition();
      r.Rotation = r.Target->LocalRotation();
      r.Scale = r.Target->LocalScale();
    }
    // Added even when the part was not found, so that index i means the same in _rest and in the
    // bindings; ApplyPose skips an empty target.
    _rest.push_back(r);
  }
}

// Returns the parameter's index into _values, or -1 after reporting why it cannot be used. The
// text of op matters beyond the message: a name starting with "Get" may read a bool as a trigger
// and the reverse, so GetBool works on a trigger while SetBool on it is refused. Each pair of op
// and name is logged once, so a bad call made every frame does not flood the log.
int Animator::Param(std::string_view name, Type want, const char* op) const {
  int index = _controller ? _controller->FindParameter(name) : -1;
  std::string problem;
  if (index < 0) {
    problem = "has no parameter \"" + std::string(name) + "\"";
  } else {
    Type have = _controller->Parameters()[static_cast<size_t>(index)].Type;
    // Bools and triggers answer each other's reads, as both are one flag.
    bool fits =
        have == want || (std::string_view(op).starts_with("Get") && (have == Type::Bool || have == Type::Trigger) &&
                         (want == Type::Bool || want == Type::Trigger));
    if (!fits) problem = "parameter \"" + std::string(name) + "\" is a " + TypeName(have) + ", not a " + TypeName(want);
  }
  if (problem.empty()) return index;
  std::string key = std::string(op) + ":" + std::string(name);
  if (std::find(_reported.begin(), _reported.end(), key) == _reported.end()) {
    _reported.push_back(key);
    Log::Error("animator on \"" + GetGameObject().Name() + "\": " + op + ": " +
               (_controller ? "controller " + _controller->Name() + " " : std::string("no controller; ")) + problem);
  }
  return -1;
}

void Animator::SetInteger(std::string_view name, int value) {
  int i = Param(name, Type::Int, "SetInteger");
  if (i >= 0) _values[static_cast<size_t>(i)].Int = value;
}

void Animator::SetFloat(std::string_view name, float value) {
  int i = Param(name, Type::Float, "SetFloat");
  if (i >= 0) _values[static_cast<size_t>(i)].Float = value;
}

void Animator::SetBool(std::string_view name, bool value) {
  int i = Param(name, Type::Bool, "SetBool");
  if (i >= 0) _values[static_cast<size_t>(i)].Bool = value;
}

void Animator::SetTrigger(std::string_view name) {
  int i = Param(name, Type::Trigger, "SetTrigger");
  // A trigger lives in the Bool field, so GetBool and the If condition read it just like a bool.
  if (i >= 0) _values[static_cast<size_t>(i)].Bool = true;
}

void Animator::ResetTrigger(std::string_view name) {
  int i = Param(name, Type::Trigger, "ResetTrigger");
  if (i >= 0) _values[static_cast<size_t>(i)].Bool = false;
}

// The getters fall back to 0 or false when Param refuses the name, so the caller carries on with a
// neutral value.
int Animator::GetInteger(std::string_view name) const {
  int i = Param(name, Type::Int, "GetInteger");
  return i >= 0 ? _values[static_cast<size_t>(i)].Int : 0;
}

float Animator::GetFloat(std::string_view name) const {
  int i = Param(name, Type::Float, "GetFloat");
  return i >= 0 ? _values[static_cast<size_t>(i)].Float : 0.f;
}

bool Animator::GetBool(std::string_view name) const {
  int i = Param(name, Type::Bool, "GetBool");
  return i >= 0 && _values[static_cast<size_t>(i)].Bool;
}

// Asks the controller directly instead of going through Param, so testing for a parameter logs
// nothing.
bool Animator::HasParameter(std::string_view name) const {
  return _controller && _controller->FindParameter(name) >= 0;
}

std::string_view Animator::CurrentStateName() const {
  if (!_controller || _state < 0) return {};
  return _controller->States()[static_cast<size_t>(_state)].Name;
}

float Animator::NormalizedTime() const {
  if (!_controller || _state < 0) return 0.f;
  int clip = _controller->States()[static_cast<size_t>(_state)].Clip;
  if (clip < 0) return 0.f;
  // The division needs a length above 0, which the controller reader demands of each clip it
  // parses.
  return static_cast<float>(_time / _controller->Clips()[static_cast<size_t>(clip)].Length);
}

void Animator::Play(std::string_view state) {
  int s = _controller ? _controller->FindState(state) : -1;
  if (s < 0) {
    std::string key = "Play:" + std::string(state);
    if (std::find(_reported.begin(), _reported.end(), key) == _reported.end()) {
      _reported.push_back(key);
      Log::Error("animator on \"" + GetGameObject().Name() + "\": Play: no state \"" + std::string(state) + "\"");
    }
    return;
  }
  EnterState(s, 0.f);
  // Posed at once, so the new state shows even when no step follows, for example while Speed is 0.
  ApplyPose();
}

// Restarts the clock for the new state. With a fade, the state being left keeps its time in
// _fromTime and plays on underneath. There is room for one outgoing state: if A is fading into B
// and C is entered with a fade, A is dropped and the fade runs from B to C.
void Animator::EnterState(int state, float fadeSeconds) {
  if (fadeSeconds > 0.f && _state >= 0) {
    _fromState = _state;
    _fromTime = _time;
    _fade = 0.f;
    _fadeDuration = fadeSeconds;
  } else {
    // An entry without a fade also ends a fade that was still running.
    _fromState = -1;
  }
  _state = state;
  _time = 0.0;
  _entryPending = true;
  ++_generation;
}

bool Animator::ConditionsHold(const AnimatorController::Transition& t, double stateTime, int state) const {
  if (t.HasExitTime) {
    int clip = _controller->States()[static_cast<size_t>(state)].Clip;
    double length = clip >= 0 ? _controller->Clips()[static_cast<size_t>(clip)].Length : 1.0;
    // The exit time is a fraction of the clip's length, or seconds for a state without a clip. At
    // length 0.8 and exit time 0.5 it is met from 0.4 s on, and it stays met in later passes
    // because stateTime does not wrap.
    if (stateTime + kTimeEpsilon < static_cast<double>(t.ExitTime) * length) return false;
  }
  for (const auto& c : t.Conditions) {
    const Value& v = _values[static_cast<size_t>(c.Parameter)];
    Type type = _controller->Parameters()[static_cast<size_t>(c.Parameter)].Type;
    bool ok = false;
    switch (c.Mode) {
      case Mode::If:
        ok = v.Bool;
        break;
      case Mode::IfNot:
        ok = !v.Bool;
        break;
      case Mode::Greater:
        // Threshold is a float for both types, so an int is converted before the comparison.
        ok = type == Type::Int ? static_cast<float>(v.Int) > c.Threshold : v.Float > c.Threshold;
        break;
      case Mode::Less:
        ok = type == Type::Int ? static_cast<float>(v.Int) < c.Threshold : v.Float < c.Threshold;
        break;
      case Mode::Equals:
        ok = static_cast<float>(v.Int) == c.Threshold;
        break;
      case Mode::NotEqual:
        ok = static_cast<float>(v.Int) != c.Threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Takes at most one transition per call, the first that holds: any-state transitions come before
// the current state's own, each list in its stored order.
bool Animator::TryTransition(bool afterAdvance) {
  const auto& states = _controller->States();
  const AnimatorController::Transition* taken = nullptr;
  for (const auto& t : _controller->AnyStateTransitions()) {
    // Without this skip, a bool that stays true would restart the state it leads to on each check.
    if (t.To == _state && !t.CanTransitionToSelf) continue;
    if (ConditionsHold(t, _time, _state)) {
      taken = &t;
      break;
    }
  }
  if (!taken) {
    // A transition with both an exit time and conditions is tested in both checks, since its time
    // may be long past when a parameter changes.
    for (const auto& t : states[static_cast<size_t>(_state)].Transitions) {
      // Before the clip advances only parameters can have changed; exit times are met after it.
      if (!afterAdvance && t.HasExitTime && t.Conditions.empty()) continue;
      if (ConditionsHold(t, _time, _state)) {
        taken = &t;
        break;
      }
    }
  }
  if (!taken) return false;
  // Triggers are cleared only once a transition is chosen, so one tested next to a condition that
  // failed keeps waiting.
  for (const auto& c : taken->Conditions) {
    if (_controller->Parameters()[static_cast<size_t>(c.Parameter)].Type == Type::Trigger) {
      _values[static_cast<size_t>(c.Parameter)].Bool = false;
    }
  }
  EnterState(taken->To, taken->Duration);
  return true;
}

void Animator::Update() {
  const Time::State& time = Engine::Current().GetTime();
  Step(UnscaledTime ? time.unscaledDeltaTime : time.deltaTime);
}

void Animator::Step(float dt) {
  if (!_controller || _state < 0) return;
  float scaled = dt * Speed;
  if (!(scaled > 0.f)) return;  // frozen (also a NaN or negative speed: the clips have no backwards)
  TryTransition(false);
  // Looked up after the first check, which may have changed _state; the state entered there gets
  // the whole of this step's time.
  const auto& state = _controller->States()[static_cast<size_t>(_state)];
  double advance = static_cast<double>(scaled) * state.Speed;
  double from = _time;
  _time += advance;
  if (_fromState >= 0) {
    // The outgoing clip runs at its own state speed, while the fade counts time scaled by Speed
    // alone, so a state with speed 0 does not hold up the fade.
    _fromTime += static_cast<double>(scaled) * _controller->States()[static_cast<size_t>(_fromState)].Speed;
    _fade += scaled;
    if (_fade >= _fadeDuration) _fromState = -1;
  }
  // Read and cleared before any event fires, because a receiver calling Play sets the flag again
  // for the state it enters.
  bool inclusive = _entryPending;
  _entryPending = false;
  if (state.Clip >= 0) {
    uint64_t generation = _generation;
    FireEvents(_controller->Clips()[static_cast<size_t>(state.Clip)], from, _time, inclusive);
    // A receiver switched state (Play, a new controller); the new state owns the rest of this step.
    if (generation != _generation) {
      ApplyPose();
      return;
    }
  }
  // A state entered here starts at 0 and first advances on the next step; time past the exit mark
  // is not carried over.
  TryTransition(true);
  ApplyPose();
}

void Animator::FireEvents(const AnimationClip& clip, double from, double to, bool inclusiveFrom) {
  // Equal times pass: a state with speed 0 still fires its events at 0 on its first step.
  if (clip.Events.empty() || to < from) return;
  double length = clip.Length;
  uint64_t generation = _generation;
  // The margin sits at both ends of the window. A step ending at 0.5999999 already fires a mark at
  // 0.6, and the next step, starting from there, begins at 0.6000009 and does not fire it again.
  double lo = inclusiveFrom ? from - kTimeEpsilon : from + kTimeEpsilon;
  auto due = [&](double at) { return at > lo && at <= to + kTimeEpsilon; };
  if (!clip.Loop) {
    for (const auto& e : clip.Events) {
      if (!due(e.Time)) continue;
      Dispatch(e);
      if (generation != _generation) return;
    }
    return;
  }
  // For a length of 0.5 and a step from 0.4 to 1.1 the passes are 0 to 2; an event at 0.2 is
  // tested at 0.2, 0.7 and 1.2, and fires for 0.7 alone.
  double firstPass = std::floor(from / length);
  double lastPass = std::floor(to / length);
  // The oldest passes are the ones dropped: a jump from pass 0 to pass 5000 starts the walk at
  // 4000.
  if (lastPass - firstPass > kMaxPassesPerStep) firstPass = lastPass - kMaxPassesPerStep;
  for (double pass = firstPass; pass <= lastPass; pass += 1.0) {
    for (const auto& e : clip.Events) {
      if (!due(pass * length + e.Time)) continue;
      Dispatch(e);
      if (generation != _generation) return;
    }
  }
}

// Offers the event to each receiver in the snapshot without stopping at the first that knows it;
// one true answer is enough to keep the name out of the log.
void Animator::Dispatch(const AnimationClip::Event& e) {
  bool known = false;
  // Receivers may add or remove components; walk a snapshot of the receivers present now.
  std::vector<AnimEventReceiver*> receivers;
  for (const auto& c : GetGameObject().Components()) {
    if (auto* r = dynamic_cast<AnimEventReceiver*>(c.get())) receivers.push_back(r);
  }
  for (AnimEventReceiver* r : receivers) {
    if (r->OnAnimationEvent(e.Function, e.Arg)) known = true;
  }
  if (known) return;
  std::string key = "event:" + e.Function;
  if (std::find(_reported.begin(), _reported.end(), key) == _reported.end()) {
    _reported.push_back(key);
    Log::Error("animator on \"" + GetGameObject().Name() + "\": no receiver for the animation event \"" + e.Function +
               "\"");
  }
}

void Animator::SampleState(int state, double time, std::vector<Vec3>& out) const {
  const auto& bindings = _controller->Bindings();
  out.resize(bindings.size());
  // The buffer is reused, so each slot is reset first. A binding this clip has no curve for then
  // holds the neutral value instead of one left from another state.
  for (size_t i = 0; i < bindings.size(); ++i) out[i] = AnimationClip::Neutral(bindings[i].Prop);
  int clip = _controller->States()[static_cast<size_t>(state)].Clip;
  if (clip < 0) return;
  const AnimationClip& c = _controller->Clips()[static_cast<size_t>(clip)];
  float pose = c.PoseTime(time);
  for (size_t k = 0; k < c.Curves.size(); ++k) {
    // CurveBinding maps the clip's own curve number to the slot in the binding list shared by all
    // clips.
    out[static_cast<size_t>(_controller->CurveBinding(clip, static_cast<int>(k)))] = c.Curves[k].Evaluate(pose);
  }
}

// Builds each pose from the stored rest pose, not from the part's present one, so nothing adds up
// from frame to frame.
void Animator::ApplyPose() {
  if (!_controller || _state < 0) return;
  if (!_bound) Rebind();
  if (_rest.empty()) return;
  std::vector<Vec3>& now = _sampled;
  std::vector<Vec3>& before = _sampledFrom;
  SampleState(_state, _time, now);
  float w = 1.f;
  if (_fromState >= 0) {
    SampleState(_fromState, _fromTime, before);
    // _fadeDuration is above 0 whenever _fromState is set, as EnterState sets the two together.
    float x = std::clamp(_fade / _fadeDuration, 0.f, 1.f);
    // Eases the blend in and out: a quarter of the way through the fade gives a weight of 0.15625,
    // half way gives 0.5.
    w = x * x * (3.f - 2.f * x);
  }
  const auto& bindings = _controller->Bindings();
  for (size_t i = 0; i < bindings.size() && i < _rest.size(); ++i) {
    const Rest& r = _rest[i];
    if (!r.Target) continue;
    switch (bindings[i].Prop) {
      case AnimationClip::Property::Position: {
        // w is below 1 only during a fade, the one case in which before was sampled for this
        // frame.
        Vec3 v = w < 1.f ? Vec3::Lerp(before[i], now[i], w) : now[i];
        r.Target->SetLocalPosition(r.Position + v);
        break;
      }
      case AnimationClip::Property::Rotation: {
        Quat q = Quat::Euler(now[i]);
        // The fade blends finished quaternions, so it turns from one rotation to the other instead
        // of mixing the angles axis by axis.
        if (w < 1.f) q = Quat::Slerp(Quat::Euler(before[i]), q, w);
        r.Target->SetLocalRotation(r.Rotation * q);
        break;
      }
      case AnimationClip::Property::Scale: {
        Vec3 v = w < 1.f ? Vec3::Lerp(before[i], now[i], w) : now[i];
        r.Target->SetLocalScale(Vec3::Scale(r.Scale, v));
        break;
      }
    }
  }
}

}  // namespace engine
