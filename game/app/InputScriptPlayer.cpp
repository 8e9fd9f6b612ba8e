/*
 * Feeds the commands of a parsed script into the engine's systems as the run reaches their times.
 * OnStage moves a single cursor through the list, and Run passes each due command to the system it
 * concerns: pointers and taps to the event system, keys to the keyboard stick, advert outcomes and
 * app events to their own services. If that system or a tap's target is missing, Run logs the
 * script line and asks the engine to quit with code 1.
 */
#include "game/app/InputScriptPlayer.h"

#include "engine/ads/SimulatedAdService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/KeyboardStick.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace tolvek {

// Multiplies before dividing, and that order matters: another one could round the last bit
// differently and break the exact match between recording and playback. On a screen 540 wide, x =
// 540 becomes 540 * 540 / 1080 = 270.
engine::Vec2 InputScriptPlayer::ToScreen(engine::Vec2 reference, engine::Vec2 size) {
  return {reference.x * size.x / kReference.x, reference.y * size.y / kReference.y};
}

InputScriptPlayer::InputScriptPlayer(engine::Engine& engine, InputScript script)
    : _engine(engine), _script(std::move(script)) {}

bool InputScriptPlayer::Due(const InputScript::Command& c) const {
  // The slack of 1e-9 absorbs rounding in the summed clock: at 2.4999999999 a command for 2.5s is
  // already due rather than a frame late. Both tests use "at or after", so a command whose moment
  // was passed still runs.
  const auto& time = _engine.GetTime();
  // The clocks have already moved on to this frame when the input stage runs.
  if (c.AtSeconds) return time.realTime + 1e-9 >= c.Seconds;
  return time.frameCount >= c.Frame;
}

// Runs all commands that are due, in script order, within one frame. The first one not yet due
// holds back those behind it, even if their own time has come. The cursor moves on before Run
// starts, so a command that fails is not tried again.
void InputScriptPlayer::OnStage(engine::FrameStage stage) {
  if (stage != engine::FrameStage::Input) return;
  while (!Finished() && Due(_script.Commands()[_next])) Run(_script.Commands()[_next++]);
}

void InputScriptPlayer::Run(const InputScript::Command& c) {
  auto* events = _engine.GetSystem<engine::ui::EventSystem>();
  auto fail = [&](const std::string& what) {
    engine::Log::Error("input script line " + std::to_string(c.Line) + ": " + what);
    _engine.RequestQuit(1);
  };
  switch (c.What) {
    case InputScript::Kind::Down:
    case InputScript::Kind::Move:
    case InputScript::Kind::Up:
    case InputScript::Kind::Tap:
      // Has to come before the second switch, where toScreen and the pointer calls use `events`
      // without a check.
      if (!events) return fail("the game has no UI event system");
      break;
    default:
      break;
  }
  // Scripts are written for the reference resolution; a window of another size gets the same spots.
  auto toScreen = [events](engine::Vec2 reference) { return ToScreen(reference, events->ScreenSize()); };
  switch (c.What) {
    case InputScript::Kind::Down:
      events->PointerDown(c.PointerId, toScreen(c.Position));
      break;
    case InputScript::Kind::Move:
      events->PointerMove(c.PointerId, toScreen(c.Position));
      break;
    case InputScript::Kind::Up: {
      if (c.HasPosition) {
        events->PointerUp(c.PointerId, toScreen(c.Position));
        break;
      }
      // Without a spot the finger lifts where the event system last had it; a pointer it does not
      // know lifts at a default position.
      const engine::ui::PointerEventData* p = events->Pointer(c.PointerId);
      events->PointerUp(c.PointerId, p ? p->Position : engine::Vec2{});
      break;
    }
    case InputScript::Kind::Tap: {
      engine::GameObject* go = engine::GameObject::Find(c.Target);
      auto* rect = go ? go->GetComponent<engine::ui::RectTransform>() : nullptr;
      if (!rect) return fail("no active UI object \"" + c.Target + "\" to tap");
      // The rectangle is already in screen pixels, so its centre must not go through toScreen.
      // Down and up follow in the same frame.
      engine::ui::Rect r = rect->ScreenRect();
      engine::Vec2 centre = r.Center();
      events->PointerDown(c.PointerId, centre);
      events->PointerUp(c.PointerId, centre);
      break;
    }
    case InputScript::Kind::Key: {
      auto* keys = _engine.GetSystem<engine::KeyboardStick>();
      if (!keys) return fail("the game has no keyboard stick");
      keys->SetKey(c.KeyName, c.KeyDown);
      break;
    }
    case InputScript::Kind::Ad: {
      auto* ads = _engine.GetSystem<engine::SimulatedAdService>();
      if (!ads) return fail("the game has no simulated advert service");
      ads->QueueResult(c.Outcome);
      break;
    }
    case InputScript::Kind::App: {
      auto* lifecycle = _engine.GetSystem<engine::AppLifecycle>();
      if (!lifecycle) return fail("the game has no app lifecycle");
      // As the window loop does: the game hears it first, then the run quits.
      lifecycle->Notify(c.Event);
      if (c.Event == engine::AppEvent::QuitRequested) _engine.RequestQuit(0);
      break;
    }
  }
}

}  // namespace tolvek
