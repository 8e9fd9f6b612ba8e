#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "engine/platform/AppLifecycle.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowOptions.h"

namespace engine {

class Engine;
class AppLifecycle;
class KeyboardStick;
namespace gl {
class GlRenderer;
}
namespace ui {
class EventSystem;
}

// The app loop in a window: SDL events in, Engine::Frame with the real frame time, the frame drawn and shown.
// Losing focus (or going to the background, or being minimised) pauses it: no frames run and sound stops until
// focus returns, and the time away never reaches the game as one long frame. Closing the window ends the game
// through Engine::Quit; so does Ctrl+Q. F11 toggles full screen. A run that writes a screenshot never pauses.
//
// Each of those is reported first to the engine's AppLifecycle, so the game can save and show its own pause.
// Going to the background is reported from an SDL event watch, while SDL delivers it: a phone may stop or end the
// app as soon as SDL returns to the system, before the queue is read again. A watch called on another thread
// leaves the event to the queue, since the game runs on this one only.
//
// The engine gets what the window needs as systems when it lacks them: the renderer, the UI event system, the
// keyboard stick and the app lifecycle.
class WindowedLoop {
 public:
  WindowedLoop(Engine& engine, WindowOptions options);
  ~WindowedLoop();
  WindowedLoop(const WindowedLoop&) = delete;
  WindowedLoop& operator=(const WindowedLoop&) = delete;

  bool Open(std::string* error);
  // One turn: every pending event, then, unless paused, a frame (drawn) and the swap. False once the loop is over
  // (the window closed, the engine asked to quit, or the frame budget is spent).
  bool Step();
  // Runs to the end, writes the screenshot when asked, ends the engine; returns the process exit code.
  int Run();
  // Ends the engine (application quit) and closes the window; Run does this itself.
  void Finish();

  bool Paused() const { return _paused; }
  int64_t FramesRun() const { return _frames; }
  Window& GetWindow() { return _window; }
  gl::GlRenderer& Renderer() { return *_renderer; }
  SdlInput& Input() { return *_input; }
  // Writes the picture now on screen as PNG; false with the reason in `error`.
  bool WriteScreenshot(const std::string& path, std::string* error);

 private:
  void HandleEvent(const SDL_Event& e);
  static int SDLCALL Watch(void* self, SDL_Event* e);
  void SetPaused(bool paused);
  // Tells the game, then pauses or resumes the loop.
  void Suspend(AppEvent event);
  void Wake(AppEvent event);
  void Quit();
  void UpdateSizes();

  Engine& _engine;
  WindowOptions _options;
  Window _window;
  gl::GlRenderer* _renderer = nullptr;
  ui::EventSystem* _events = nullptr;
  KeyboardStick* _stick = nullptr;
  AppLifecycle* _lifecycle = nullptr;
  std::unique_ptr<SdlInput> _input;
  bool _paused = false;
  bool _finished = false;
  bool _watching = false;
  std::thread::id _thread;      // the thread that runs the game
  int _backgroundsWatched = 0;  // reported by the watch; their queued copies are not reported again
  int64_t _frames = 0;
  uint64_t _lastCounter = 0;
};

// Runs the engine in a window until it closes (or, with Frames, for that many frames); the exit code to return.
int RunWindowed(Engine& engine, const WindowOptions& options);

}  // namespace engine
