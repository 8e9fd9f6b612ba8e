#pragma once

#include <map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/TouchService.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace engine::ui {

class Graphic;

// Routes pointer input to the UI. The frontend (or a test) injects pointer events at any time; they are queued
// and handled in order at the input stage of the next frame: the pointer's target is the topmost raycast target
// under it (later canvases by sort order over earlier ones, later siblings over earlier ones), skipping graphics
// under a CanvasGroup that does not block raycasts. Each pointer id keeps its own gesture, so two fingers press,
// drag and release independently.
//
// A pointer moved without being pressed (the mouse) hovers: it gets enter and exit but never presses.
class EventSystem : public EngineSystem {
 public:
  EventSystem();
  explicit EventSystem(Engine& engine);

  // The current engine's event system, or null.
  static EventSystem* Current();

  void PointerDown(int id, Vec2 screen);
  void PointerMove(int id, Vec2 screen);
  void PointerUp(int id, Vec2 screen);

  // Screen size in pixels; setting it lays every canvas out again.
  void SetScreenSize(Vec2 pixels);
  Vec2 ScreenSize() const { return _screenSize; }
  bool HasScreenSize() const { return _hasScreenSize; }

  // Movement in screen pixels before a pressed pointer starts dragging.
  float DragThreshold = 10.f;

  TouchService& Touches() { return _touches; }
  const TouchService& Touches() const { return _touches; }

  // The topmost graphic under a screen point that takes raycasts, or null.
  Graphic* RaycastTop(Vec2 screen) const;
  // Every graphic under the point that takes raycasts, topmost first.
  std::vector<Graphic*> RaycastAll(Vec2 screen) const;
  // The state of a pointer that is down or hovering; null for an unknown id.
  const PointerEventData* Pointer(int id) const;
  bool IsPointerOverUi(int id) const;

  // Handles the queued events now (the input stage does this).
  void ProcessQueue();
  void OnStage(FrameStage stage) override;

  enum class Kind { Down, Move, Up };
  struct Queued {
    Kind kind;
    int id;
    Vec2 position;
  };
  // The events injected since the last input stage, oldest first (an input recorder reads them).
  const std::vector<Queued>& Pending() const { return _queue; }

 private:
  void HandleDown(int id, Vec2 position);
  void HandleMove(int id, Vec2 position);
  void HandleUp(int id, Vec2 position);
  // Moves the pointer's enter target to what is under it now, with exit and enter events.
  void UpdateEnter(PointerEventData& data, GameObject* over);
  GameObject* ObjectUnder(Vec2 screen) const;
  void UpdateAllLayouts() const;

  Engine& _engine;
  std::vector<Queued> _queue;
  std::map<int, PointerEventData> _pointers;
  TouchService _touches;
  Vec2 _screenSize{1080.f, 1920.f};
  bool _hasScreenSize = false;
  // What hit tests walk, kept: every pointer event asks, and a finger moves every frame.
  mutable UiDrawList _hitOrder;
};

}  // namespace engine::ui
