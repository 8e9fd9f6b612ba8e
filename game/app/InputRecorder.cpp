/*
 * Turns the input of a live run into script text that can be replayed. On each input stage the
 * recorder reads the pointer events still pending, the keys held and the advert state, and
 * compares keys and adverts with what it saw last to find changes. Application events arrive
 * through a callback between those passes. Everything goes through one ordered queue, which is
 * written out up to the first advert whose outcome is still unknown, so lines keep their order in
 * the file.
 */
#include "game/app/InputRecorder.h"

#include <cmath>

#include "engine/ads/SimulatedAdService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/KeyboardStick.h"
#include "engine/ui/EventSystem.h"
#include "game/app/GameVersion.h"
#include "game/app/InputScript.h"
#include "game/app/InputScriptPlayer.h"

namespace tolvek {

namespace {
using Key = engine::KeyboardStick::Key;
// The position in this table is also the index into _keys, which holds the last state written for
// each key.
constexpr Key kKeys[] = {Key::Up, Key::Down, Key::Left, Key::Right, Key::Sprint, Key::Back};

// One axis of the script player's mapping, float for float.
float AxisToScreen(float reference, int axis, engine::Vec2 size) {
  engine::Vec2 r = axis == 0 ? engine::Vec2{reference, 0.f} : engine::Vec2{0.f, reference};
  engine::Vec2 s = InputScriptPlayer::ToScreen(r, size);
  return axis == 0 ? s.x : s.y;
}

// The reference number that plays back onto `screen`; false (with the nearest one) when none does.
bool Invert(float screen, int axis, engine::Vec2 size, float& out) {
  const float referenceSize = axis == 0 ? InputScriptPlayer::kReference.x : InputScriptPlayer::kReference.y;
  const float sizeAxis = axis == 0 ? size.x : size.y;
  // Scaling back can miss by a rounding step, so the result is tried through the player's own
  // mapping, then up to eight neighbouring floats on either side. If none lands exactly, out keeps
  // this first estimate.
  out = screen * referenceSize / sizeAxis;
  if (AxisToScreen(out, axis, size) == screen) return true;
  float down = out, up = out;
  for (int i = 0; i < 8; ++i) {
    down = std::nextafter(down, -INFINITY);
    up = std::nextafter(up, INFINITY);
    if (AxisToScreen(down, axis, size) == screen) return out = down, true;
    if (AxisToScreen(up, axis, size) == screen) return out = up, true;
  }
  return false;
}
}  // namespace

// Mode "w" empties an existing file. On success the open handle belongs to the caller until a
// recorder is built on it, which then closes it.
bool InputRecorder::Open(const std::string& path, std::string& error, FILE*& file) {
  file = std::fopen(path.c_str(), "w");
  if (!file) error = path + ": cannot be written";
  return file != nullptr;
}

InputRecorder::InputRecorder(engine::Engine& engine, FILE* file, uint64_t seed, float frameDt,
                             const std::optional<StartPlace>& start)
    : _engine(engine), _file(file), _keys(std::size(kKeys), false) {
  std::fprintf(_file, "# tolvek input recording: replay with tolvek --script FILE\n");
  // Nine significant digits bring a float back unchanged: 1/60 is written as 0.0166666675.
  std::fprintf(_file, "version %s\nseed %llu\ndt %.9g\n", kGameVersion, static_cast<unsigned long long>(seed),
               static_cast<double>(frameDt));
  // Without it the replay would go on from whatever the viewer's save holds, not from the map this run began on.
  if (start) std::fprintf(_file, "start %s\n", start->Text().c_str());
  std::fflush(_file);
}

InputRecorder::~InputRecorder() {
  Flush(true);
  std::fclose(_file);
}

void InputRecorder::OnStage(engine::FrameStage stage) {
  if (stage != engine::FrameStage::Input) return;
  if (!_listening) {
    // Connected here, not at construction: the lifecycle joins the engine after the recorder.
    if (auto* lifecycle = _engine.GetSystem<engine::AppLifecycle>()) {
      lifecycle->OnEvent.Connect(this, [this](engine::AppEvent event) {
        const int64_t now = _engine.GetTime().frameCount;
        InputScript::Command c;
        // Once this frame's input has been recorded, an event can only be replayed on the next
        // one: after frame 120 is recorded, an event still within 120 is stamped 121. _frame
        // changes too because Add stamps the queued line with it.
        c.Frame = _frame = now == _recordedFrame ? now + 1 : now;
        c.What = InputScript::Kind::App;
        c.Event = event;
        Add(InputScript::Format(c));
        if (event == engine::AppEvent::QuitRequested) Flush(true);
      });
    }
    _listening = true;
  }
  _frame = _recordedFrame = _engine.GetTime().frameCount;
  Record();
  Flush(false);
}

void InputRecorder::OnApplicationQuit() {
  // The lifecycle goes with the engine's systems; nothing must call into this recorder after the quit.
  if (auto* lifecycle = _engine.GetSystem<engine::AppLifecycle>()) lifecycle->OnEvent.Disconnect(this);
  Flush(true);
}

void InputRecorder::Add(const std::string& text) { _lines.push_back({_frame, text, false}); }

engine::Vec2 InputRecorder::ToReference(engine::Vec2 screen, engine::Vec2 size) {
  engine::Vec2 r;
  bool exact = Invert(screen.x, 0, size, r.x);
  // Invert stands left of && so that r.y is filled in even when x was inexact.
  exact = Invert(screen.y, 1, size, r.y) && exact;
  if (!exact && !_warnedInexact) {
    _warnedInexact = true;
    engine::Log::Info(
        "warning: --record: a pointer spot no reference position plays back onto exactly; the replay "
        "may differ");
  }
  return r;
}

void InputRecorder::Record() {
  if (auto* events = _engine.GetSystem<engine::ui::EventSystem>()) {
    const engine::Vec2 size = events->ScreenSize();
    for (const engine::ui::EventSystem::Queued& q : events->Pending()) {
      InputScript::Command c;
      c.Frame = _frame;
      c.PointerId = q.id;
      c.Position = ToReference(q.position, size);
      c.HasPosition = true;
      c.What = q.kind == engine::ui::EventSystem::Kind::Down   ? InputScript::Kind::Down
               : q.kind == engine::ui::EventSystem::Kind::Move ? InputScript::Kind::Move
                                                               : InputScript::Kind::Up;
      Add(InputScript::Format(c));
    }
  }
  if (auto* stick = _engine.GetSystem<engine::KeyboardStick>()) {
    for (size_t i = 0; i < std::size(kKeys); ++i) {
      const Key key = kKeys[i];
      bool held = stick->KeyHeld(key);
      InputScript::Command c;
      c.Frame = _frame;
      c.What = InputScript::Kind::Key;
      c.KeyName = key;
      // A back press released before the frame took it still counts once: press and release in the same frame.
      if (key == Key::Back && stick->BackQueued() && !_keys[i]) {
        c.KeyDown = true;
        Add(InputScript::Format(c));
        _keys[i] = true;
      }
      if (held != _keys[i]) {
        c.KeyDown = held;
        Add(InputScript::Format(c));
        _keys[i] = held;
      }
    }
  }
  if (auto* ads = _engine.GetSystem<engine::SimulatedAdService>()) {
    // An outcome is queued while the advert plays, so the replay has it before the show ends.
    if (ads->ShowsEnded() != _showsEnded) {
      _showsEnded = ads->ShowsEnded();
      // The outcome goes to the oldest waiting line and carries the frame the advert was first
      // seen on, not the one it ended on.
      for (Line& line : _lines) {
        if (!line.Waiting) continue;
        line.Waiting = false;
        line.Text = std::to_string(line.Frame) + " ad " + engine::ToString(ads->LastShowResult());
        break;
      }
    }
    if (!ads->Showing().empty() && _showing.empty()) _lines.push_back({_frame, "", true});
    _showing = ads->Showing();
  }
}

// With all false, a waiting advert at frame 200 also holds back a key line from frame 210. With
// all true the advert becomes a # line and the rest follows. Written lines leave the queue, so
// flushing again repeats nothing.
void InputRecorder::Flush(bool all) {
  size_t n = 0;
  for (; n < _lines.size(); ++n) {
    if (_lines[n].Waiting && !all) break;
    if (_lines[n].Waiting) {
      std::fprintf(_file, "# frame %lld: an advert was still playing when the run ended\n",
                   static_cast<long long>(_lines[n].Frame));
    } else {
      std::fprintf(_file, "%s\n", _lines[n].Text.c_str());
    }
  }
  _lines.erase(_lines.begin(), _lines.begin() + static_cast<std::ptrdiff_t>(n));
  std::fflush(_file);
}

}  // namespace tolvek
