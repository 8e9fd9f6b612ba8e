/*
 * Owns an SDL window and its GL context from Open to Close. Open starts SDL video, then tries two
 * context profiles in the order the options ask for, each with a window of its own, and keeps the
 * first that works while gathering the reasons for failures. Close undoes whatever part of that
 * was reached, so Open uses it both to start clean and to back out when no context could be made.
 */
#include "engine/platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <string_view>
#endif

namespace engine {

namespace {
#if defined(__SANITIZE_ADDRESS__)
// The GL driver keeps a little memory for the whole process and is unloaded before the leak check runs, which
// then cannot say whose it was. Pinning the driver's libraries keeps their names in the report, so the
// suppressions file can name the driver and nothing of ours hides behind it.
void PinGlDriver() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) -> int {
        std::string_view name = info->dlpi_name ? info->dlpi_name : "";
        for (std::string_view part : {"_dri.so", "libLLVM", "mesa", "libgallium", "libglapi"}) {
          if (name.find(part) != std::string_view::npos) {
            // RTLD_NOLOAD matches only a library that is already loaded, and RTLD_NODELETE then
            // keeps it mapped even after the driver is closed.
            dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            break;
          }
        }
        // Zero tells dl_iterate_phdr to go on to the next library.
        return 0;
      },
      nullptr);
}
#else
void PinGlDriver() {}
#endif
}  // namespace

Window::~Window() { Close(); }

bool Window::Open(const WindowOptions& options, std::string* error) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("window: cannot start SDL video: ") + SDL_GetError();
    return false;
  }
  _videoInit = true;
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // kept, and told apart by SDL_TOUCH_MOUSEID
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  struct Attempt {
    int profile, major, minor;
    bool es;
  };
  const Attempt es{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}, core{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false};
  const Attempt attempts[] = {options.PreferEs ? es : core, options.PreferEs ? core : es};
  std::string reasons;
  for (const Attempt& a : attempts) {
    // SDL reads these attributes when it creates the window and context, so each attempt clears
    // the previous set and applies its own before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    _window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.Width,
                               options.Height, flags);
    if (!_window) {
      reasons += std::string(a.es ? " ES 3.0: " : " GL 3.3 core: ") + SDL_GetError();
      continue;
    }
    _context = SDL_GL_CreateContext(_window);
    if (_context) {
      _es = a.es;
      break;
    }
    reasons += std::string(a.es ? " ES 3.0: " : " GL 3.3 core: ") + SDL_GetError();
    // This window was made for the profile that failed, so the next attempt needs a new one;
    // clearing the pointer keeps Close from destroying it twice.
    SDL_DestroyWindow(_window);
    _window = nullptr;
  }
  if (!_context) {
    if (error) *error = "window: no usable GL context:" + reasons;
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(_window, _context);
  // Pinning finds only loaded libraries, so it waits until a context has brought the driver in.
  PinGlDriver();
  // The swap interval applies to the current context, so this must follow SDL_GL_MakeCurrent.
  SDL_GL_SetSwapInterval(options.VSync ? 1 : 0);
  _fullscreen = options.Fullscreen;
  auto str = [](GLenum e) {
    // glGetString can return null, from which a std::string must not be built.
    const GLubyte* s = glGetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  _description = str(GL_VERSION) + " | " + str(GL_RENDERER);
  return true;
}

void Window::Close() {
  // The context goes before its window and the window before the video subsystem; each is reset,
  // so a second call does nothing.
  if (_context) SDL_GL_DeleteContext(_context);
  _context = nullptr;
  if (_window) SDL_DestroyWindow(_window);
  _window = nullptr;
  if (_videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  _videoInit = false;
}

void Window::ToggleFullscreen() {
  if (!_window) return;
  _fullscreen = !_fullscreen;
  SDL_SetWindowFullscreen(_window, _fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::DrawableSize(int* w, int* h) const { SDL_GL_GetDrawableSize(_window, w, h); }

void Window::WindowSize(int* w, int* h) const { SDL_GetWindowSize(_window, w, h); }

void Window::Swap() { SDL_GL_SwapWindow(_window); }

}  // namespace engine
