#pragma once

#include "engine/core/EngineSystem.h"
#include "engine/core/Signal.h"

namespace engine {

// What the platform tells the app about its own life: focus, the background, and the player asking to quit.
enum class AppEvent {
  FocusLost,
  Minimised,
  WillEnterBackground,  // a phone is about to put the app away; it may be killed without another word
  FocusGained,
  Restored,
  EnteredForeground,
  QuitRequested,  // the window closed or the quit key; the engine quits once the listeners have run
};

// Where the window loop (or a headless script) reports AppEvents and the game listens. Listeners run at once, on
// the main thread, before the loop acts on the event itself (stops frames, quits), so work they do (a save) is
// done by then.
class AppLifecycle : public EngineSystem {
 public:
  Signal<AppEvent> OnEvent;

  void Notify(AppEvent event) { OnEvent.Emit(event); }
  // Focus lost, minimised or going to the background: the player has stopped watching.
  static bool IsSuspend(AppEvent event) {
    return event == AppEvent::FocusLost || event == AppEvent::Minimised || event == AppEvent::WillEnterBackground;
  }
};

}  // namespace engine
