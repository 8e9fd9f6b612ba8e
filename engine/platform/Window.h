#pragma once

#include <string>

#include "engine/platform/WindowOptions.h"

struct SDL_Window;

namespace engine {

// The game's window with its GL context: OpenGL ES 3.0 where the system offers it (phones, Mesa), else a desktop
// 3.3 core context, whose shading language the shaders also compile for.
class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window and makes its context current; false with the reason in `error`.
  bool Open(const WindowOptions& options, std::string* error);
  void Close();
  bool IsOpen() const { return _window != nullptr; }

  SDL_Window* Handle() const { return _window; }
  // "OpenGL ES 3.2 Mesa … | llvmpipe …": what the context is, for the log.
  const std::string& ContextDescription() const { return _description; }
  bool IsEs() const { return _es; }

  void ToggleFullscreen();
  bool Fullscreen() const { return _fullscreen; }
  void DrawableSize(int* w, int* h) const;
  void WindowSize(int* w, int* h) const;
  void Swap();

 private:
  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  bool _es = false;
  bool _fullscreen = false;
  bool _videoInit = false;
  std::string _description;
};

}  // namespace engine
