#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "engine/core/Math.h"

namespace engine {
class KeyboardStick;
namespace ui {
class EventSystem;
}

// Turns SDL's mouse, touch and keyboard events into pointer events for the UI and keys for the keyboard stick.
//
// Pointer ids: the mouse is -1; each finger gets the lowest id from 0 not held by another finger, kept from its
// touch-down to its lift, so several fingers stay apart. SDL also reports every touch as a mouse event (and may
// report the mouse as a touch); those copies are dropped so one finger is one pointer. Positions go out in drawable
// pixels with the origin at the bottom-left, as the UI expects.
class SdlInput {
 public:
  static constexpr int kMousePointer = -1;

  SdlInput(ui::EventSystem* events, KeyboardStick* stick) : _events(events), _stick(stick) {}

  // Window size in SDL's coordinates and the drawable in pixels (they differ on high-density screens).
  void SetWindowSize(int windowW, int windowH, int drawableW, int drawableH);
  // True when the event was input this class handles.
  bool Handle(const SDL_Event& e);
  // Lifts every finger, the mouse button and every key (the window lost focus: nothing stays stuck down).
  void ReleaseAll();
  int PointersDown() const { return static_cast<int>(_fingers.size()) + (_mouseDown ? 1 : 0); }

 private:
  Vec2 FromWindow(float x, float y) const;
  Vec2 FromNormalized(float x, float y) const;
  int FreeFingerId() const;
  bool HandleKey(SDL_Scancode code, bool down);

  ui::EventSystem* _events;
  KeyboardStick* _stick;
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> _fingers;
  std::map<int, Vec2> _lastPosition;  // pointer id → where it was last seen, for releases
  std::set<SDL_Scancode> _heldKeys;
  bool _mouseDown = false;
  float _windowW = 1, _windowH = 1, _drawW = 1, _drawH = 1;
};

}  // namespace engine
