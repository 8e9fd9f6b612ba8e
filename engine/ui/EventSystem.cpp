/*
 * Queues injected pointer events and, at the input stage, turns them into enter, exit, press,
 * click and drag calls on components. Layouts are brought up to date first, then each event is
 * hit-tested against the collected draw items and its target is looked up from the hit object
 * upwards. The record kept per pointer id links the events of one gesture: the down event chooses
 * the press and drag targets, moves may start a drag, and the up event ends the gesture and
 * removes the record. Handlers can change the scene while they run, so targets are held weakly
 * between calls.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiDrawList.h"

namespace engine::ui {

namespace {

// Inactive components don't count, so FindHandler goes on to the parents when an object's only
// handler is disabled.
template <class H>
bool HasHandler(const GameObject& go) {
  for (auto& c : go.Components()) {
    if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return true;
  }
  return false;
}

// The nearest object at or above `go` with an active handler of kind H.
template <class H>
GameObject* FindHandler(GameObject* go) {
  for (Transform* t = go ? &go->GetTransform() : nullptr; t; t = t->Parent()) {
    if (HasHandler<H>(t->GetGameObject())) return &t->GetGameObject();
  }
  return nullptr;
}

// Calls every active handler of kind H on `go`. The handlers are gathered first: one may add or destroy
// components, or the object itself (which stays until the end of the frame).
template <class H, class F>
void Execute(GameObject* go, F call) {
  if (!go) return;
  std::vector<Weak<Component>> targets;
  for (auto& c : go->Components()) {
    if (dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
  }
  for (auto& w : targets) {
    // Checked again right before the call, since an earlier handler in this loop may have
    // destroyed or disabled this component.
    Component* c = w.Get();
    if (c && c->IsActiveAndEnabled()) call(*dynamic_cast<H*>(c));
  }
}

// Lists the objects from `from` upwards, leaving out `stop` itself; a null `stop` takes the list
// up to the root.
std::vector<Weak<GameObject>> ChainUpTo(GameObject* from, const GameObject* stop) {
  std::vector<Weak<GameObject>> out;
  for (Transform* t = from ? &from->GetTransform() : nullptr; t && &t->GetGameObject() != stop; t = t->Parent()) {
    out.emplace_back(&t->GetGameObject());
  }
  return out;
}

const GameObject* CommonAncestor(GameObject* a, GameObject* b) {
  // With no object on one side nothing is shared, so the callers' chains then run all the way to
  // the root.
  if (!a || !b) return nullptr;
  for (Transform* t = &a->GetTransform(); t; t = t->Parent()) {
    if (b->GetTransform().IsChildOf(*t)) return &t->GetGameObject();
  }
  return nullptr;
}

}  // namespace

EventSystem::EventSystem() : EventSystem(Engine::Current()) {}
EventSystem::EventSystem(Engine& engine) : _engine(engine) {}

EventSystem* EventSystem::Current() {
  return Engine::HasCurrent() ? Engine::Current().GetSystem<EventSystem>() : nullptr;
}

void EventSystem::PointerDown(int id, Vec2 screen) { _queue.push_back({Kind::Down, id, screen}); }
void EventSystem::PointerMove(int id, Vec2 screen) { _queue.push_back({Kind::Move, id, screen}); }
void EventSystem::PointerUp(int id, Vec2 screen) { _queue.push_back({Kind::Up, id, screen}); }

void EventSystem::SetScreenSize(Vec2 pixels) {
  // Written as a negated test so that NaN, which fails every comparison, is rejected too; the
  // previous size then stays.
  if (!(pixels.x > 0 && pixels.y > 0 && std::isfinite(pixels.x) && std::isfinite(pixels.y))) return;
  _screenSize = pixels;
  _hasScreenSize = true;
  UpdateAllLayouts();
}

void EventSystem::UpdateAllLayouts() const {
  for (Canvas* c : _engine.Enabled<Canvas>()) {
    // Nested canvases are skipped because laying out the root covers the tree below it.
    if (c->IsRootCanvas()) c->UpdateLayout();
  }
}

namespace {
// Invisible graphics still take hits: a stick faded out by its canvas group keeps working.
Graphic* Hit(const UiDrawItem& item, Vec2 screen) {
  auto* g = const_cast<Graphic*>(item.Source);
  return g->RaycastTarget && CanvasGroup::RaycastsAllowed(g->GetGameObject()) && g->Raycast(screen) ? g : nullptr;
}
}  // namespace

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 screen) const {
  const std::vector<UiDrawItem>& items = _hitOrder.Collect(_engine, true);
  std::vector<Graphic*> hits;
  // Walked backwards because later items are drawn over earlier ones, which puts the topmost hit
  // first.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (Graphic* g = Hit(*it, screen)) hits.push_back(g);
  }
  return hits;
}

Graphic* EventSystem::RaycastTop(Vec2 screen) const {
  // Every pointer event asks this: the first hit from the top, with no list built.
  const std::vector<UiDrawItem>& items = _hitOrder.Collect(_engine, true);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (Graphic* g = Hit(*it, screen)) return g;
  }
  return nullptr;
}

GameObject* EventSystem::ObjectUnder(Vec2 screen) const {
  Graphic* g = RaycastTop(screen);
  return g ? &g->GetGameObject() : nullptr;
}

// The result points into the pointer map, so it must not be kept past the pointer's release, which
// erases the entry.
const PointerEventData* EventSystem::Pointer(int id) const {
  auto it = _pointers.find(id);
  return it == _pointers.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerOverUi(int id) const {
  const PointerEventData* p = Pointer(id);
  return p && p->PointerEnter;
}

void EventSystem::OnStage(FrameStage stage) {
  if (stage != FrameStage::Input) return;
  _touches.BeginFrame();
  // Must come before the queue is handled, so that hit tests use this frame's rectangles.
  UpdateAllLayouts();
  ProcessQueue();
}

void EventSystem::ProcessQueue() {
  // Handlers may inject more input; that waits for the next frame.
  std::vector<Queued> batch;
  // Swapping also keeps the loop valid: a handler that injects input grows _queue, not the vector
  // being walked.
  batch.swap(_queue);
  for (const Queued& q : batch) {
    switch (q.kind) {
      case Kind::Down:
        HandleDown(q.id, q.position);
        break;
      case Kind::Move:
        HandleMove(q.id, q.position);
        break;
      case Kind::Up:
        HandleUp(q.id, q.position);
        break;
    }
  }
}

void EventSystem::UpdateEnter(PointerEventData& data, GameObject* over) {
  GameObject* old = data.PointerEnter.Get();
  if (old == over) return;
  // Ancestors shared by both objects get neither exit nor enter: going from one child to its
  // sibling leaves their parent entered throughout.
  const GameObject* common = CommonAncestor(old, over);
  for (auto& w : ChainUpTo(old, common)) {
    Execute<IPointerExitHandler>(w.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
  }
  // Changed between the two loops, so exit handlers still see the old target and enter handlers
  // see the new one.
  data.PointerEnter = over;
  for (auto& w : ChainUpTo(over, common)) {
    Execute<IPointerEnterHandler>(w.Get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
  }
}

void EventSystem::HandleDown(int id, Vec2 position) {
  auto it = _pointers.find(id);
  if (it != _pointers.end() && it->second.Pressed) {
    HandleMove(id, position);  // a second press of a held pointer: it only moved
    return;
  }
  _touches.Down(id, position);
  PointerEventData& data = _pointers[id];
  data.PointerId = id;
  // `it` was looked up before the entry was created, so it still tells whether the pointer was
  // already known. A mouse hovering at x 100 and pressed at 103 gets a delta of 3; a new finger
  // gets zero.
  data.Delta = it != _pointers.end() ? position - data.Position : Vec2{};
  data.Position = position;
  data.PressPosition = position;
  data.Pressed = true;
  data.EligibleForClick = true;
  data.Dragging = false;
  data.PointerPress.Reset();
  data.PointerDrag.Reset();
  GameObject* over = ObjectUnder(position);
  data.PressRaycast = over;
  UpdateEnter(data, over);

  // A down handler anywhere up the chain wins over a click handler, even a nearer one; the click
  // handler is the press target only when there is no down handler.
  if (GameObject* down = FindHandler<IPointerDownHandler>(over)) {
    data.PointerPress = down;
    Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  } else if (GameObject* click = FindHandler<IPointerClickHandler>(over)) {
    data.PointerPress = click;
  }
  // Found independently of the press target: for a button inside a draggable list, the button is
  // pressed and the list is ready to be dragged.
  if (GameObject* drag = FindHandler<IDragHandler>(over)) data.PointerDrag = drag;
}

void EventSystem::HandleMove(int id, Vec2 position) {
  _touches.Move(id, position);
  // Creates the record on the first move, which is how a pointer that was never pressed can hover.
  PointerEventData& data = _pointers[id];
  data.PointerId = id;
  data.Delta = position - data.Position;
  data.Position = position;
  UpdateEnter(data, ObjectUnder(position));
  if (!data.Pressed) return;
  GameObject* drag = data.PointerDrag.Get();
  if (!drag) return;
  // Measured from the press position, not per move: with a threshold of 10, straight moves of 3
  // pixels start the drag on the fourth, at 12.
  if (!data.Dragging && Vec2::Distance(position, data.PressPosition) >= DragThreshold) {
    data.Dragging = true;
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    // Dragging something else (a list under a button) takes the gesture from what was pressed.
    GameObject* press = data.PointerPress.Get();
    // When one object is both pressed and dragged it keeps its press, so releasing over it still
    // clicks.
    if (press && press != drag) {
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
      data.EligibleForClick = false;
      // The up call has just been made, so clearing the target keeps HandleUp from making it a
      // second time.
      data.PointerPress.Reset();
    }
  }
  // Not an else branch: the move that starts the drag also delivers its first OnDrag.
  if (data.Dragging) Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::HandleUp(int id, Vec2 position) {
  auto it = _pointers.find(id);
  if (it == _pointers.end() || !it->second.Pressed) return;
  _touches.Up(id, position);
  PointerEventData& data = it->second;
  data.Delta = position - data.Position;
  data.Position = position;
  GameObject* over = ObjectUnder(position);
  GameObject* press = data.PointerPress.Get();
  Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  // Compares the click handler's object, not the graphic hit: pressing a button's icon and
  // releasing on its label still clicks.
  if (press && data.EligibleForClick && FindHandler<IPointerClickHandler>(over) == press) {
    Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  }
  if (data.Dragging) {
    Execute<IEndDragHandler>(data.PointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  }
  // The gesture is cleared before the final exit calls, so exit handlers see a pointer that is no
  // longer pressed.
  data.Pressed = false;
  data.EligibleForClick = false;
  data.Dragging = false;
  data.PointerPress.Reset();
  data.PointerDrag.Reset();
  // A lifted finger leaves whatever it was over.
  UpdateEnter(data, nullptr);
  // Must stay last, because `data` refers to the entry being erased.
  _pointers.erase(id);
}

}  // namespace engine::ui
