#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine::ui {

// Pointer handler interfaces. A component implements the ones it wants; the event system calls every component of
// the receiving object that implements the interface, the receiving object being the nearest one at or above the
// raycast hit that has such a component (enter and exit go to every object between the hit and the part of the
// hierarchy shared with the previous hit).

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  // Sent to the object that took the press, wherever the pointer is released.
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  // Every move of a dragging pointer, from the move that passes the drag threshold on.
  virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
