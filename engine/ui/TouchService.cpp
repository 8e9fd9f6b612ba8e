#include "engine/ui/TouchService.h"

#include <algorithm>

#include "engine/ui/EventSystem.h"

namespace engine::ui {

TouchService* TouchService::Current() {
  EventSystem* es = EventSystem::Current();
  return es ? &es->Touches() : nullptr;
}

std::optional<TouchService::Touch> TouchService::BeganThisFrame() const {
  for (const Touch& t : _touches) {
    if (t.TouchPhase == Phase::Began) return t;
  }
  return std::nullopt;
}

const TouchService::Touch* TouchService::Find(int id) const {
  for (const Touch& t : _touches) {
    if (t.Id == id) return &t;
  }
  return nullptr;
}

void TouchService::BeginFrame() {
  std::erase_if(_touches, [](const Touch& t) { return t.Lifted; });
  for (Touch& t : _touches) t.TouchPhase = Phase::Stationary;
}

void TouchService::Down(int id, Vec2 position) {
  // A finger that lifted and came down again within one frame is a new touch.
  std::erase_if(_touches, [&](const Touch& t) { return t.Id == id; });
  _touches.push_back({id, position, position, Phase::Began});
}

void TouchService::Move(int id, Vec2 position) {
  for (Touch& t : _touches) {
    if (t.Id != id || t.Lifted) continue;
    t.Position = position;
    // A touch keeps Began for the whole frame it started in.
    if (t.TouchPhase == Phase::Stationary) t.TouchPhase = Phase::Moved;
  }
}

void TouchService::Up(int id, Vec2 position) {
  for (Touch& t : _touches) {
    if (t.Id != id || t.Lifted) continue;
    t.Position = position;
    t.Lifted = true;
    // A tap within one frame still reads as begun this frame.
    if (t.TouchPhase != Phase::Began) t.TouchPhase = Phase::Ended;
  }
}

}  // namespace engine::ui
