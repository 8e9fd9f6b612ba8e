#include "engine/platform/WindowedLoop.h"

#include <algorithm>

#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/KeyboardStick.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/model/Camera.h"
#include "engine/ui/EventSystem.h"

namespace engine {

WindowedLoop::WindowedLoop(Engine& engine, WindowOptions options) : _engine(engine), _options(std::move(options)) {}

WindowedLoop::~WindowedLoop() {
  if (_watching) SDL_DelEventWatch(&WindowedLoop::Watch, this);
  if (_renderer) _renderer->Shutdown();
}

int SDLCALL WindowedLoop::Watch(void* self, SDL_Event* e) {
  auto* loop = static_cast<WindowedLoop*>(self);
  if (std::this_thread::get_id() != loop->_thread) return 0;
  if (e->type == SDL_APP_WILLENTERBACKGROUND) {
    ++loop->_backgroundsWatched;
    loop->Suspend(AppEvent::WillEnterBackground);
  } else if (e->type == SDL_APP_TERMINATING) {
    // The system ends the app right after it hands this over: the game saves now, not at a poll that never comes.
    loop->Quit();
  }
  return 0;
}

bool WindowedLoop::Open(std::string* error) {
  if (!_window.Open(_options, error)) return false;
  Log::Info("window: " + _window.ContextDescription());
  _renderer = _engine.GetSystem<gl::GlRenderer>();
  if (!_renderer) _renderer = &_engine.AddSystem<gl::GlRenderer>(_engine);
  if (!_renderer->Init(error)) return false;
  _events = _engine.GetSystem<ui::EventSystem>();
  if (!_events) _events = &_engine.AddSystem<ui::EventSystem>(_engine);
  _stick = _engine.GetSystem<KeyboardStick>();
  if (!_stick) _stick = &_engine.AddSystem<KeyboardStick>();
  _lifecycle = _engine.GetSystem<AppLifecycle>();
  if (!_lifecycle) _lifecycle = &_engine.AddSystem<AppLifecycle>();
  _input = std::make_unique<SdlInput>(_events, _stick);
  UpdateSizes();
  _thread = std::this_thread::get_id();
  SDL_AddEventWatch(&WindowedLoop::Watch, this);
  _watching = true;
  _lastCounter = SDL_GetPerformanceCounter();
  return true;
}

void WindowedLoop::UpdateSizes() {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  _window.WindowSize(&ww, &wh);
  _window.DrawableSize(&dw, &dh);
  if (dw <= 0 || dh <= 0) return;  // minimised
  _input->SetWindowSize(ww, wh, dw, dh);
  _renderer->SetViewport(dw, dh);
  if (_events->ScreenSize() != Vec2{float(dw), float(dh)} || !_events->HasScreenSize()) {
    _events->SetScreenSize({float(dw), float(dh)});
  }
}

void WindowedLoop::SetPaused(bool paused) {
  // A run that writes a picture is not being played: it must reach its last frame even when another window on a
  // shared display takes the focus, or it would wait for ever.
  if (paused && !_options.Screenshot.empty()) return;
  if (paused == _paused) return;
  _paused = paused;
  if (auto* audio = _engine.GetSystem<AudioService>()) audio->SetPaused(paused);
  if (paused) {
    // Fingers and keys that were down when focus went would otherwise stay down for ever.
    _input->ReleaseAll();
  } else {
    _lastCounter = SDL_GetPerformanceCounter();
  }
}

void WindowedLoop::Suspend(AppEvent event) {
  // A screenshot run never pauses, so the game is not told either: it would stop its clock under the picture.
  if (!_options.Screenshot.empty()) return;
  if (_lifecycle && !_paused) _lifecycle->Notify(event);
  SetPaused(true);
}

void WindowedLoop::Wake(AppEvent event) {
  if (!_options.Screenshot.empty()) return;
  if (_lifecycle && _paused) _lifecycle->Notify(event);
  SetPaused(false);
}

void WindowedLoop::Quit() {
  // Closing the window often comes twice (the window's close, then SDL's quit): the game hears it once.
  if (_engine.QuitRequested()) return;
  if (_lifecycle) _lifecycle->Notify(AppEvent::QuitRequested);
  _engine.RequestQuit(0);
}

void WindowedLoop::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:  // heard already from the watch when it came on this thread; Quit tells the game once
      Quit();
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      if (_backgroundsWatched > 0) {
        --_backgroundsWatched;  // the watch told the game when SDL delivered it
        return;
      }
      Suspend(AppEvent::WillEnterBackground);
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      Wake(AppEvent::EnteredForeground);
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          Suspend(AppEvent::FocusLost);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          Suspend(AppEvent::Minimised);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          Wake(AppEvent::FocusGained);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          Wake(AppEvent::Restored);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          UpdateSizes();
          break;
        case SDL_WINDOWEVENT_CLOSE:
          Quit();
          break;
        default:
          break;
      }
      return;
    case SDL_KEYDOWN:
      if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
        if (!e.key.repeat) _window.ToggleFullscreen();
        return;
      }
      if (e.key.keysym.scancode == SDL_SCANCODE_Q && (e.key.keysym.mod & KMOD_CTRL) != 0) {
        Quit();
        return;
      }
      break;
    default:
      break;
  }
  if (!_paused) _input->Handle(e);
}

bool WindowedLoop::Step() {
  if (_finished) return false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  if (_engine.QuitRequested()) return false;
  if (_paused) {
    SDL_WaitEventTimeout(nullptr, 100);  // sleep until something happens rather than spin
    return true;
  }
  const uint64_t now = SDL_GetPerformanceCounter();
  const float real = float(double(now - _lastCounter) / double(SDL_GetPerformanceFrequency()));
  _lastCounter = now;
  // Game code projects to the screen during the frame (health bars follow actors): cameras must know its size first.
  const Vec2 pixels{float(_renderer->ViewportWidth()), float(_renderer->ViewportHeight())};
  for (Camera* cam : _engine.FindObjectsOfType<Camera>(true)) cam->PixelSize = pixels;
  if (_options.FixedStep) {
    _engine.Frame();
  } else {
    _engine.Frame(std::clamp(real, 0.f, _options.MaxFrameTime));
  }
  ++_frames;
  const int64_t budget = _options.Frames > 0 ? _options.Frames : (_options.Screenshot.empty() ? 0 : 1);
  if (budget > 0 && _frames >= budget) return false;  // the last frame stays in the back buffer for a screenshot
  _window.Swap();
  return !_engine.QuitRequested();
}

bool WindowedLoop::WriteScreenshot(const std::string& path, std::string* error) {
  return _renderer->ReadPixels().WritePng(path, error);
}

void WindowedLoop::Finish() {
  if (_finished) return;
  _finished = true;
  if (_watching) SDL_DelEventWatch(&WindowedLoop::Watch, this);
  _watching = false;
  _engine.Quit();
  if (_renderer) _renderer->Shutdown();
  _window.Close();
}

int WindowedLoop::Run() {
  while (Step()) {
  }
  int code = _engine.ExitCode();
  if (!_options.Screenshot.empty() && !_engine.QuitRequested()) {
    std::string error;
    if (WriteScreenshot(_options.Screenshot, &error)) {
      Log::Info("screenshot written to " + _options.Screenshot);
    } else {
      Log::Error(error);
      code = code ? code : 1;
    }
  }
  Finish();
  return code;
}

int RunWindowed(Engine& engine, const WindowOptions& options) {
  WindowedLoop loop(engine, options);
  std::string error;
  if (!loop.Open(&error)) {
    Log::Error(error);
    return 1;
  }
  return loop.Run();
}

}  // namespace engine
