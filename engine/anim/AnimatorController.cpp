/*
 * Turns controller and clip JSON into the index-based data an Animator plays. Reading follows the
 * order of dependence: parameters, clips with their curve bindings, state names, then state bodies
 * and any-state transitions, because the later parts look up names from the earlier ones. A helper
 * that meets a bad value adds a message and hands back a fallback, so the rest can still be
 * checked. The message list alone decides the outcome: a single new entry means the caller gets no
 * controller or clip, and whatever was filled in so far is thrown away.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace engine {

namespace {
using nlohmann::json;

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }
}  // namespace

// Checks every entry of a controller file and collects all problems at once, each with the file and the field's
// path, so a content check lists everything wrong in one run.
class AnimatorControllerReader {
 public:
  // Keeps references to the file name and the error list, so both must outlive the reader; the
  // callers below use it as a temporary within one statement. Without a lookup, a clip given by
  // asset key is reported as not found.
  AnimatorControllerReader(const std::string& file, std::vector<std::string>& errors,
                           AnimatorController::ClipLookup lookup = nullptr)
      : _file(file), _errors(errors), _lookup(std::move(lookup)) {}

  void ReadStandaloneClip(const json& j, AnimationClip& clip) {
    if (!j.is_object()) {
      Error("", "expected a clip object with \"length\"");
      return;
    }
    // A standalone clip has no key of its own, so "clip" serves as the root of its paths, as in
    // "clip.length: missing".
    ReadClip(j, "clip", clip);
  }

  // Fills the controller in place and returns nothing; the caller judges by the error list.
  // Parameters, any-state transitions and the default state are optional, clips and states are
  // required.
  void Read(const json& j, AnimatorController& c) {
    if (!j.is_object()) {
      Error("", "expected an object with \"parameters\", \"clips\" and \"states\"");
      return;
    }
    Keys(j, "", {"parameters", "clips", "states", "anyState", "defaultState"});
    if (j.contains("parameters")) ReadParameters(j["parameters"], c);
    // Missing clips do not end the read, so the states are still checked, though each clip name
    // used there is then reported as well.
    if (!j.contains("clips")) {
      Error("clips", "missing");
    } else {
      ReadClips(j["clips"], c);
    }
    if (!j.contains("states")) {
      Error("states", "missing");
      return;
    }
    const json& states = j["states"];
    if (!states.is_array() || states.empty()) {
      Error("states", "expected a non-empty array of states");
      return;
    }
    // Names first, so a transition may point at a state further down the file.
    for (size_t i = 0; i < states.size(); ++i) {
      std::string path = "states[" + std::to_string(i) + "]";
      AnimatorController::State s;
      if (!states[i].is_object()) {
        Error(path, "expected an object");
      } else {
        s.Name = Text(states[i], path, "name", true);
        // The state is not in the list yet, so a match here is an earlier one of the same name.
        if (!s.Name.empty() && c.FindState(s.Name) >= 0) Error(path + ".name", "a second state named " + Quote(s.Name));
      }
      // Added even when the entry is broken, so that _states[i] goes on matching states[i] in the
      // loop below and in the indices that transitions store.
      c._states.push_back(std::move(s));
    }
    for (size_t i = 0; i < states.size(); ++i) {
      // _states no longer grows at this point, so the reference to its element stays valid while
      // ReadState looks up other states in the same controller.
      if (states[i].is_object()) ReadState(states[i], "states[" + std::to_string(i) + "]", c, c._states[i]);
    }
    if (j.contains("anyState")) {
      const json& any = j["anyState"];
      if (!any.is_array()) {
        Error("anyState", "expected an array of transitions");
      } else {
        for (size_t i = 0; i < any.size(); ++i) {
          AnimatorController::Transition t;
          if (ReadTransition(any[i], "anyState[" + std::to_string(i) + "]", c, true, t)) c._anyState.push_back(t);
        }
      }
    }
    if (j.contains("defaultState")) {
      std::string name = Text(j, "", "defaultState", true);
      if (!name.empty()) {
        c._defaultState = c.FindState(name);
        if (c._defaultState < 0) {
          Error("defaultState", "no state named " + Quote(name));
          // The failed lookup left -1 here; 0 is a real index, as the list is known not to be
          // empty.
          c._defaultState = 0;
        }
      }
    }
  }

 private:
  // A message reads like: hero.json: states[0].clip: no clip named "run". With an empty path the
  // middle part is left out.
  void Error(const std::string& path, const std::string& message) {
    _errors.push_back(_file + ": " + (path.empty() ? std::string() : path + ": ") + message);
  }
  static std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
  }

  // Unknown keys count as errors, so a misspelt optional key is reported instead of quietly
  // leaving its default in force. A newly supported key has to be added to the list at the call as
  // well.
  void Keys(const json& obj, const std::string& path, std::initializer_list<const char*> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
      if (!known) Error(Join(path, it.key()), "unknown key");
    }
  }

  // Returns an empty string for an absent and for a bad value alike. An empty text in the file is
  // itself an error, so for a required key an empty result means the problem has already been
  // reported.
  std::string Text(const json& obj, const std::string& path, const char* key, bool required) {
    if (!obj.contains(key)) {
      if (required) Error(Join(path, key), "missing");
      return {};
    }
    const json& v = obj[key];
    if (!v.is_string() || v.get<std::string>().empty()) {
      Error(Join(path, key), "expected a non-empty text");
      return {};
    }
    return v.get<std::string>();
  }

  // A number >= `min` (or > `min` when `exclusive`); `fallback` when absent or wrong.
  float Number(const json& obj, const std::string& path, const char* key, float fallback, bool required, float min,
               bool exclusive = false) {
    if (!obj.contains(key)) {
      if (required) Error(Join(path, key), "missing");
      return fallback;
    }
    const json& v = obj[key];
    if (!v.is_number()) {
      Error(Join(path, key), "expected a number");
      return fallback;
    }
    float f = v.get<float>();
    // Tests the converted float, so a value that becomes infinite as a float is refused too. With
    // min 0 and exclusive set, a length of 0 gives "expected a number above 0, found 0".
    if (!std::isfinite(f) || (exclusive ? f <= min : f < min)) {
      Error(Join(path, key), std::string("expected a number ") + (exclusive ? "above " : "of at least ") + Trim(min) +
                                 ", found " + v.dump());
      return fallback;
    }
    return f;
  }

  bool Bool(const json& obj, const std::string& path, const char* key, bool fallback) {
    if (!obj.contains(key)) return fallback;
    if (!obj[key].is_boolean()) {
      Error(Join(path, key), "expected true or false");
      return fallback;
    }
    return obj[key].get<bool>();
  }

  // std::to_string writes six decimals: "1.500000" is cut to "1.5", and "10.000000" to "10." and
  // then "10". The point stops the loop, so zeros in front of it are kept.
  static std::string Trim(float f) {
    std::string s = std::to_string(f);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }

  // The order of the accepted entries gives each parameter the index that conditions and the
  // Animator's values use. A skipped entry shifts those after it, but it has also left an error,
  // so such a controller is not handed out.
  void ReadParameters(const json& params, AnimatorController& c) {
    if (!params.is_array()) {
      Error("parameters", "expected an array");
      return;
    }
    for (size_t i = 0; i < params.size(); ++i) {
      std::string path = "parameters[" + std::to_string(i) + "]";
      const json& p = params[i];
      if (!p.is_object()) {
        Error(path, "expected an object");
        continue;
      }
      Keys(p, path, {"name", "type", "default"});
      AnimatorController::Parameter param;
      param.Name = Text(p, path, "name", true);
      std::string type = Text(p, path, "type", true);
      // Text has already reported whichever of the two is empty.
      if (param.Name.empty() || type.empty()) continue;
      if (c.FindParameter(param.Name) >= 0) {
        Error(path + ".name", "a second parameter named " + Quote(param.Name));
        continue;
      }
      const json* def = p.contains("default") ? &p["default"] : nullptr;
      if (type == "int") {
        param.Type = AnimatorController::ParameterType::Int;
        // The check is on how the number was written: 3 passes, while 3.0 is a floating-point
        // value in the parsed JSON and is refused.
        if (def && !def->is_number_integer()) {
          Error(path + ".default", "expected a whole number");
        } else if (def) {
          param.DefaultInt = def->get<int>();
        }
      } else if (type == "float") {
        param.Type = AnimatorController::ParameterType::Float;
        if (def && !def->is_number()) {
          Error(path + ".default", "expected a number");
        } else if (def) {
          param.DefaultFloat = def->get<float>();
        }
      } else if (type == "bool") {
        param.Type = AnimatorController::ParameterType::Bool;
        if (def && !def->is_boolean()) {
          Error(path + ".default", "expected true or false");
        } else if (def) {
          param.DefaultBool = def->get<bool>();
        }
      } else if (type == "trigger") {
        param.Type = AnimatorController::ParameterType::Trigger;
        if (def) Error(path + ".default", "a trigger has no default (it starts unset)");
      } else {
        Error(path + ".type", "expected \"int\", \"float\", \"bool\" or \"trigger\", found " + Quote(type));
        continue;
      }
      // A parameter with a wrong default is still added, so conditions that name it do not raise
      // follow-up errors.
      c._parameters.push_back(std::move(param));
    }
  }

  // Clips are numbered in the sorted order of their names, because the JSON library's default
  // object type keeps its keys sorted; their order in the file has no effect.
  void ReadClips(const json& clips, AnimatorController& c) {
    if (!clips.is_object()) {
      Error("clips", "expected an object of clips by name");
      return;
    }
    for (auto it = clips.begin(); it != clips.end(); ++it) {
      std::string path = "clips." + it.key();
      AnimationClip clip;
      clip.Name = it.key();
      std::vector<int> bindings;
      if (it.value().is_string()) {
        // A clip shared between controllers, filed as its own asset.
        std::string key = it.value().get<std::string>();
        const AnimationClip* shared = _lookup ? _lookup(key) : nullptr;
        if (!shared) {
          Error(path, "no clip asset " + Quote(key));
        } else {
          // Copied, since the clip takes the name it has in this controller, which is the one
          // states refer to. Its curve bindings are worked out anew too, as they index this
          // controller's own list.
          clip = *shared;
          clip.Name = it.key();
          for (auto& curve : clip.Curves) bindings.push_back(BindingOf(c, curve));
        }
      } else if (!it.value().is_object()) {
        Error(path, "expected a clip object or the key of a clip asset");
      } else {
        ReadClip(it.value(), path, clip);
        for (auto& curve : clip.Curves) bindings.push_back(BindingOf(c, curve));
      }
      // Added even after an error. This keeps _clips and _curveBindings parallel, and a state that
      // names the clip finds it without a second message.
      c._clips.push_back(std::move(clip));
      c._curveBindings.push_back(std::move(bindings));
    }
  }

  // Returns the slot for a pair of path and property, adding it on first use. If one clip has
  // curves for body position, body rotation and arm position, they get 0, 1 and 2; a second clip
  // that moves the arm's position gets 2 again. Sharing slots is what lets a fade blend two clips
  // value by value.
  static int BindingOf(AnimatorController& c, const AnimationClip::Curve& curve) {
    for (size_t i = 0; i < c._bindings.size(); ++i) {
      if (c._bindings[i].Path == curve.Path && c._bindings[i].Prop == curve.Prop) return static_cast<int>(i);
    }
    c._bindings.push_back({curve.Path, curve.Prop});
    return static_cast<int>(c._bindings.size() - 1);
  }

  void ReadClip(const json& j, const std::string& path, AnimationClip& clip) {
    Keys(j, path, {"length", "loop", "curves", "events"});
    // Read before the curves and events, as their times are checked against it. A bad length falls
    // back to 1, and the times that follow are then judged against 1. Zero is refused because play
    // time is divided by the length.
    clip.Length = Number(j, path, "length", 1.f, true, 0.f, true);
    clip.Loop = Bool(j, path, "loop", false);
    if (j.contains("curves")) {
      const json& curves = j["curves"];
      if (!curves.is_array()) {
        Error(path + ".curves", "expected an array");
      } else {
        for (size_t i = 0; i < curves.size(); ++i) {
          AnimationClip::Curve curve;
          if (ReadCurve(curves[i], path + ".curves[" + std::to_string(i) + "]", clip, curve)) {
            clip.Curves.push_back(std::move(curve));
          }
        }
      }
    }
    if (j.contains("events")) {
      const json& events = j["events"];
      if (!events.is_array()) {
        Error(path + ".events", "expected an array");
      } else {
        for (size_t i = 0; i < events.size(); ++i) {
          std::string epath = path + ".events[" + std::to_string(i) + "]";
          const json& e = events[i];
          if (!e.is_object()) {
            Error(epath, "expected an object");
            continue;
          }
          Keys(e, epath, {"time", "function", "int", "float", "string"});
          AnimationClip::Event ev;
          ev.Time = Number(e, epath, "time", 0.f, true, 0.f);
          // An event exactly at the end of the clip is allowed.
          if (ev.Time > clip.Length) {
            Error(epath + ".time", "after the end of the clip (length " + Trim(clip.Length) + ")");
            continue;
          }
          ev.Function = Text(e, epath, "function", true);
          if (e.contains("int")) {
            if (!e["int"].is_number_integer()) {
              Error(epath + ".int", "expected a whole number");
            } else {
              ev.Arg.Int = e["int"].get<int>();
            }
          }
          if (e.contains("float")) {
            if (!e["float"].is_number()) {
              Error(epath + ".float", "expected a number");
            } else {
              ev.Arg.Float = e["float"].get<float>();
            }
          }
          if (e.contains("string")) {
            if (!e["string"].is_string()) {
              Error(epath + ".string", "expected a text");
            } else {
              ev.Arg.String = e["string"].get<std::string>();
            }
          }
          // An event without a function name is left out; Text has reported it.
          if (!ev.Function.empty()) clip.Events.push_back(std::move(ev));
        }
        // FireEvents walks the list as it stands, so the order is settled here. The sort is
        // stable, so events with the same time keep their order from the file.
        std::stable_sort(clip.Events.begin(), clip.Events.end(),
                         [](const AnimationClip::Event& a, const AnimationClip::Event& b) { return a.Time < b.Time; });
      }
    }
  }

  // Goes on after most problems with ok set to false, so that one run reports the path, the
  // property and each bad key together. It returns true only when nothing was refused, and the
  // caller drops the curve otherwise.
  bool ReadCurve(const json& j, const std::string& path, const AnimationClip& clip, AnimationClip::Curve& curve) {
    if (!j.is_object()) {
      Error(path, "expected an object");
      return false;
    }
    Keys(j, path, {"path", "property", "interpolation", "keys"});
    bool ok = true;
    // Not read through Text, which would refuse the empty path that stands for the animated object
    // itself.
    if (!j.contains("path") || !j["path"].is_string()) {
      Error(path + ".path", "expected the part's path as text (\"\" for the animated object itself)");
      ok = false;
    } else {
      curve.Path = j["path"].get<std::string>();
    }
    std::string prop = Text(j, path, "property", true);
    if (prop == "position") {
      curve.Prop = AnimationClip::Property::Position;
    } else if (prop == "rotation") {
      curve.Prop = AnimationClip::Property::Rotation;
    } else if (prop == "scale") {
      curve.Prop = AnimationClip::Property::Scale;
    } else {
      // A missing or empty property was already reported by Text; only an unknown word needs a
      // message here.
      if (!prop.empty()) Error(path + ".property", "expected \"position\", \"rotation\" or \"scale\"");
      ok = false;
    }
    // When the key is absent, the curve keeps the interpolation it was constructed with.
    if (j.contains("interpolation")) {
      std::string interp = Text(j, path, "interpolation", false);
      if (interp == "linear") {
        curve.Interp = AnimationClip::Interpolation::Linear;
      } else if (interp == "step") {
        curve.Interp = AnimationClip::Interpolation::Step;
      } else if (interp == "smooth") {
        curve.Interp = AnimationClip::Interpolation::Smooth;
      } else {
        Error(path + ".interpolation", "expected \"linear\", \"step\" or \"smooth\"");
        ok = false;
      }
    }
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
      Error(path + ".keys", "expected a non-empty array of [time, [x, y, z]]");
      return false;
    }
    const json& keys = j["keys"];
    for (size_t i = 0; i < keys.size(); ++i) {
      std::string kpath = path + ".keys[" + std::to_string(i) + "]";
      const json& k = keys[i];
      // The order of the tests matters: each type and size is checked before the elements behind
      // it are read.
      bool shape = k.is_array() && k.size() == 2 && k[0].is_number() && k[1].is_array() && k[1].size() == 3 &&
                   k[1][0].is_number() && k[1][1].is_number() && k[1][2].is_number();
      if (!shape) {
        Error(kpath, "expected [time, [x, y, z]]");
        ok = false;
        continue;
      }
      AnimationClip::Key key{k[0].get<float>(), {k[1][0].get<float>(), k[1][1].get<float>(), k[1][2].get<float>()}};
      if (!std::isfinite(key.Time) || key.Time < 0.f || key.Time > clip.Length) {
        Error(kpath, "time outside the clip (0 to " + Trim(clip.Length) + ")");
        ok = false;
        continue;
      }
      if (!key.Value.IsFinite()) {
        Error(kpath, "value is not a finite number");
        ok = false;
        continue;
      }
      // Only a step back in time is refused; two keys at the same time pass. The comparison is
      // with the last accepted key, so of the times 0, 0.5, 0.2 and 0.6 only 0.2 is reported.
      if (!curve.Keys.empty() && key.Time < curve.Keys.back().Time) {
        Error(kpath, "keys must be in time order");
        ok = false;
        continue;
      }
      curve.Keys.push_back(key);
    }
    return ok && !curve.Keys.empty();
  }

  void ReadState(const json& j, const std::string& path, AnimatorController& c, AnimatorController::State& s) {
    // The name was read in the first pass of Read; it is listed here so that it does not count as
    // unknown.
    Keys(j, path, {"name", "clip", "speed", "transitions"});
    std::string clip = Text(j, path, "clip", true);
    if (!clip.empty()) {
      s.Clip = c.FindClip(clip);
      if (s.Clip < 0) Error(path + ".clip", "no clip named " + Quote(clip));
    }
    // Zero is allowed and holds the clip still; a negative speed is refused.
    s.Speed = Number(j, path, "speed", 1.f, false, 0.f);
    if (j.contains("transitions")) {
      const json& ts = j["transitions"];
      if (!ts.is_array()) {
        Error(path + ".transitions", "expected an array");
        return;
      }
      for (size_t i = 0; i < ts.size(); ++i) {
        AnimatorController::Transition t;
        if (ReadTransition(ts[i], path + ".transitions[" + std::to_string(i) + "]", c, false, t)) {
          s.Transitions.push_back(std::move(t));
        }
      }
    }
  }

  // Expects all state names to be in the controller already, since the target is stored as an
  // index. The anyState flag changes only which keys are accepted.
  bool ReadTransition(const json& j, const std::string& path, const AnimatorController& c, bool anyState,
                      AnimatorController::Transition& t) {
    if (!j.is_object()) {
      Error(path, "expected an object");
      return false;
    }
    // Only any-state transitions may carry canTransitionToSelf, as TryTransition looks at it for
    // those alone; a state's own transition may always lead back to itself.
    if (anyState) {
      Keys(j, path, {"to", "conditions", "hasExitTime", "exitTime", "duration", "canTransitionToSelf"});
    } else {
      Keys(j, path, {"to", "conditions", "hasExitTime", "exitTime", "duration"});
    }
    bool ok = true;
    std::string to = Text(j, path, "to", true);
    if (to.empty()) {
      ok = false;
    } else {
      t.To = c.FindState(to);
      if (t.To < 0) {
        Error(path + ".to", "no state named " + Quote(to));
        ok = false;
      }
    }
    t.HasExitTime = Bool(j, path, "hasExitTime", false);
    // Counted in clip lengths, with no upper limit: 2.5 on a looping clip leaves half way through
    // the third pass.
    t.ExitTime = Number(j, path, "exitTime", 1.f, false, 0.f);
    // Without the flag the exit time would have no effect, so writing one alone is reported.
    if (j.contains("exitTime") && !t.HasExitTime) Error(path + ".exitTime", "set, but \"hasExitTime\" is not true");
    t.Duration = Number(j, path, "duration", 0.f, false, 0.f);
    t.CanTransitionToSelf = Bool(j, path, "canTransitionToSelf", false);
    if (j.contains("conditions")) {
      const json& conds = j["conditions"];
      if (!conds.is_array()) {
        Error(path + ".conditions", "expected an array");
        ok = false;
      } else {
        for (size_t i = 0; i < conds.size(); ++i) {
          AnimatorController::Condition cond;
          if (ReadCondition(conds[i], path + ".conditions[" + std::to_string(i) + "]", c, cond)) {
            t.Conditions.push_back(cond);
          } else {
            // One bad condition refuses the whole transition, since the conditions left over would
            // hold more easily than the ones written.
            ok = false;
          }
        }
      }
    }
    // Tests ok first, so a transition whose conditions were refused is not also reported as having
    // none.
    if (ok && t.Conditions.empty() && !t.HasExitTime) {
      // It would be taken on every frame.
      Error(path, "a transition needs a condition or an exit time");
      ok = false;
    }
    return ok;
  }

  // Resolves the parameter before the mode, because its type decides which modes fit and whether a
  // threshold is needed. Parameters must have been read by then.
  bool ReadCondition(const json& j, const std::string& path, const AnimatorController& c,
                     AnimatorController::Condition& cond) {
    using Mode = AnimatorController::ConditionMode;
    using Type = AnimatorController::ParameterType;
    if (!j.is_object()) {
      Error(path, "expected an object");
      return false;
    }
    Keys(j, path, {"parameter", "mode", "threshold"});
    std::string name = Text(j, path, "parameter", true);
    std::string mode = Text(j, path, "mode", true);
    if (name.empty() || mode.empty()) return false;
    cond.Parameter = c.FindParameter(name);
    if (cond.Parameter < 0) {
      Error(path + ".parameter", "no parameter named " + Quote(name));
      return false;
    }
    Type type = c.Parameters()[static_cast<size_t>(cond.Parameter)].Type;
    if (mode == "if") {
      cond.Mode = Mode::If;
    } else if (mode == "ifNot") {
      cond.Mode = Mode::IfNot;
    } else if (mode == "greater") {
      cond.Mode = Mode::Greater;
    } else if (mode == "less") {
      cond.Mode = Mode::Less;
    } else if (mode == "equals") {
      cond.Mode = Mode::Equals;
    } else if (mode == "notEqual") {
      cond.Mode = Mode::NotEqual;
    } else {
      Error(path + ".mode", "expected \"if\", \"ifNot\", \"greater\", \"less\", \"equals\" or \"notEqual\"");
      return false;
    }
    bool fits = false;
    // These pairings are what ConditionsHold relies on. It compares equality on the Int field
    // without looking at the type, so a float let through with "equals" would be tested on a field
    // it does not use.
    switch (type) {
      case Type::Trigger:
        fits = cond.Mode == Mode::If;
        break;
      case Type::Bool:
        fits = cond.Mode == Mode::If || cond.Mode == Mode::IfNot;
        break;
      case Type::Float:
        fits = cond.Mode == Mode::Greater || cond.Mode == Mode::Less;
        break;
      case Type::Int:
        fits = cond.Mode == Mode::Greater || cond.Mode == Mode::Less || cond.Mode == Mode::Equals ||
               cond.Mode == Mode::NotEqual;
        break;
    }
    if (!fits) {
      // Indexed by the enum's number, so the order here has to follow ParameterType.
      static const char* kTypeNames[] = {"an int", "a float", "a bool", "a trigger"};
      Error(path + ".mode", Quote(mode) + " does not apply to " + kTypeNames[static_cast<int>(type)] + " parameter");
      return false;
    }
    bool numeric = type == Type::Int || type == Type::Float;
    if (!numeric) {
      // Reported, yet the condition itself is complete, so it is kept and causes no further
      // message for the transition.
      if (j.contains("threshold")) Error(path + ".threshold", "only int and float conditions have a threshold");
      return true;
    }
    if (!j.contains("threshold")) {
      Error(path + ".threshold", "missing");
      return false;
    }
    const json& th = j["threshold"];
    // An int parameter asks for a whole number here, although the threshold is then stored as a
    // float for both types.
    if (type == Type::Int ? !th.is_number_integer() : !th.is_number()) {
      Error(path + ".threshold", type == Type::Int ? "expected a whole number" : "expected a number");
      return false;
    }
    cond.Threshold = th.get<float>();
    return true;
  }

  const std::string& _file;
  std::vector<std::string>& _errors;
  AnimatorController::ClipLookup _lookup;
};

// Gives a whole controller or none: Controller is set only when the error list is empty. The file
// name doubles as the controller's name and as the prefix of each message.
AnimatorController::LoadResult AnimatorController::FromJson(const nlohmann::json& json, const std::string& fileName,
                                                            ClipLookup lookup) {
  LoadResult result;
  auto controller = std::make_shared<AnimatorController>();
  controller->_name = fileName;
  AnimatorControllerReader(fileName, result.Errors, std::move(lookup)).Read(json, *controller);
  if (result.Errors.empty()) result.Controller = std::move(controller);
  return result;
}

std::shared_ptr<const AnimationClip> AnimatorController::ClipFromJson(const nlohmann::json& json,
                                                                      const std::string& fileName,
                                                                      const std::string& name,
                                                                      std::vector<std::string>& errors) {
  // The caller's list may already hold errors from other files, so success is judged by whether it
  // grew, not by whether it is empty.
  size_t before = errors.size();
  auto clip = std::make_shared<AnimationClip>();
  clip->Name = name;
  // No lookup is passed, as a standalone clip holds its curves itself and cannot point to another
  // asset.
  AnimatorControllerReader(fileName, errors).ReadStandaloneClip(json, *clip);
  if (errors.size() != before) return nullptr;
  return clip;
}

// Joins the messages on one line with "; " between them; without errors the text is empty.
std::string AnimatorController::LoadResult::ErrorText() const {
  std::string out;
  for (auto& e : Errors) {
    if (!out.empty()) out += "; ";
    out += e;
  }
  return out;
}

// Searches the list as filled so far and returns -1 when nothing matches. The reader depends on
// this while loading: it asks before adding an entry, which is how a second parameter of the same
// name is noticed.
int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < _parameters.size(); ++i) {
    if (_parameters[i].Name == name) return static_cast<int>(i);
  }
  return -1;
}

// Transitions and the default state are resolved to this index while loading, so by name it is
// needed again only for calls such as Play.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < _states.size(); ++i) {
    if (_states[i].Name == name) return static_cast<int>(i);
  }
  return -1;
}

// Clip names come from the keys of one JSON object, so there is at most one match.
int AnimatorController::FindClip(std::string_view name) const {
  for (size_t i = 0; i < _clips.size(); ++i) {
    if (_clips[i].Name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace engine
