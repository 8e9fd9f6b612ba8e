#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine::ui {

// What the event system knows about one pointer (a finger or the mouse), handed to every pointer handler. One
// instance per pointer id lives from the press to the release, so handlers may keep fields across calls of the
// same gesture. Positions are in screen pixels, origin bottom-left.
struct PointerEventData {
  int PointerId = 0;
  Vec2 Position;
  Vec2 PressPosition;  // where the pointer went down
  Vec2 Delta;          // movement since the previous event of this pointer
  bool Pressed = false;
  // Set when the pointer goes down; cleared when it drags something other than what it pressed or is released.
  // A click needs it at release, and needs the release over the object that took the press.
  bool EligibleForClick = false;
  bool Dragging = false;

  // The object under the pointer that received the enter (the topmost raycast target), or empty.
  Weak<GameObject> PointerEnter;
  // The object that took the press (the nearest one with a down or click handler at or above the hit). An enter
  // handler may set it, and PointerDrag, to claim the gesture (the floating joystick does); the press keeps them
  // when nothing at the press point handles them itself.
  Weak<GameObject> PointerPress;
  Weak<GameObject> PointerDrag;
  // The topmost raycast target hit when the pointer went down.
  Weak<GameObject> PressRaycast;
};

}  // namespace engine::ui
