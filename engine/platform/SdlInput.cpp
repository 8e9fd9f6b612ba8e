/*
 * Translates SDL events into pointer calls for the UI and key states for the stick; either target
 * may be null. Handle sorts the events: mouse and finger positions become drawable pixels using
 * the sizes last given to SetWindowSize, and keys go through HandleKey. The finger ids, last
 * positions, button state and held scancodes persist between events, which lets repeats be ignored
 * and lets ReleaseAll end every press still open.
 */
#include "engine/platform/SdlInput.h"

#include <optional>
#include <set>

#include "engine/platform/KeyboardStick.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void SdlInput::SetWindowSize(int windowW, int windowH, int drawableW, int drawableH) {
  // Sizes of zero or less become 1, so FromWindow never divides by zero.
  _windowW = static_cast<float>(windowW > 0 ? windowW : 1);
  _windowH = static_cast<float>(windowH > 0 ? windowH : 1);
  _drawW = static_cast<float>(drawableW > 0 ? drawableW : 1);
  _drawH = static_cast<float>(drawableH > 0 ? drawableH : 1);
}

// Scales window units to pixels and flips y: with a 540x960 window and a 1080x1920 drawable, (100,
// 200) becomes (200, 1520).
Vec2 SdlInput::FromWindow(float x, float y) const { return {x * _drawW / _windowW, _drawH - y * _drawH / _windowH}; }

Vec2 SdlInput::FromNormalized(float x, float y) const { return {x * _drawW, (1.f - y) * _drawH}; }

int SdlInput::FreeFingerId() const {
  // With ids 0 and 2 taken, the next finger gets 1.
  std::set<int> used;
  for (auto& [key, id] : _fingers) used.insert(id);
  int id = 0;
  while (used.count(id)) ++id;
  return id;
}

bool SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      _lastPosition[kMousePointer] = FromWindow(float(e.motion.x), float(e.motion.y));
      if (_events) _events->PointerMove(kMousePointer, _lastPosition[kMousePointer]);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // A repeated down, or an up whose press ReleaseAll has already ended, is dropped here, so
      // downs and ups stay paired.
      if (down == _mouseDown) return true;
      _mouseDown = down;
      Vec2 p = FromWindow(float(e.button.x), float(e.button.y));
      _lastPosition[kMousePointer] = p;
      if (_events) down ? _events->PointerDown(kMousePointer, p) : _events->PointerUp(kMousePointer, p);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      auto key = std::make_pair(e.tfinger.touchId, e.tfinger.fingerId);
      Vec2 p = FromNormalized(e.tfinger.x, e.tfinger.y);
      auto it = _fingers.find(key);
      if (e.type == SDL_FINGERDOWN) {
        if (it != _fingers.end()) return true;  // a repeated down of a finger already held
        int id = FreeFingerId();
        _fingers[key] = id;
        _lastPosition[id] = p;
        if (_events) _events->PointerDown(id, p);
      } else if (it != _fingers.end()) {
        int id = it->second;
        _lastPosition[id] = p;
        if (e.type == SDL_FINGERMOTION) {
          if (_events) _events->PointerMove(id, p);
        } else {
          // The finger is forgotten before PointerUp runs, so PointersDown no longer counts it if
          // a listener asks.
          _fingers.erase(it);
          _lastPosition.erase(id);
          if (_events) _events->PointerUp(id, p);
        }
      }
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return HandleKey(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
    default:
      return false;
  }
}

namespace {

// Scancodes name physical key positions, so the WASD cluster stays in place on other keyboard
// layouts.
std::optional<KeyboardStick::Key> StickKey(SDL_Scancode code) {
  using Key = KeyboardStick::Key;
  switch (code) {
    case SDL_SCANCODE_W:
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_S:
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_A:
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_D:
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      return Key::Sprint;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
      return Key::Back;
    default:
      return std::nullopt;
  }
}

}  // namespace

bool SdlInput::HandleKey(SDL_Scancode code, bool down) {
  auto key = StickKey(code);
  // Unmapped keys never enter the held set and are reported as unhandled.
  if (!key) return false;
  if (down) {
    _heldKeys.insert(code);
  } else {
    _heldKeys.erase(code);
  }
  // W and the up arrow are one stick key: it stays down while either is held.
  bool held = false;
  for (SDL_Scancode c : _heldKeys) held = held || StickKey(c) == key;
  if (_stick) _stick->SetKey(*key, held);
  return true;
}

void SdlInput::ReleaseAll() {
  for (auto& [key, id] : _fingers) {
    // No event supplies a position here, so each lift is sent where the pointer was last seen.
    if (_events) _events->PointerUp(id, _lastPosition[id]);
  }
  _fingers.clear();
  if (_mouseDown && _events) _events->PointerUp(kMousePointer, _lastPosition[kMousePointer]);
  _mouseDown = false;
  _heldKeys.clear();
  // This also discards a back press that was queued but not yet latched.
  if (_stick) _stick->ReleaseAll();
}

}  // namespace engine
