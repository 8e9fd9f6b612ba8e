#include "engine/ui/Screen.h"

#include <cassert>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

void Screen::SetSize(Vec2 pixels) {
  bool valid = std::isfinite(pixels.x) && std::isfinite(pixels.y) && pixels.x > 0 && pixels.y > 0;
  assert(valid && "Screen::SetSize: the size must be positive pixels");
  if (!valid || !Engine::HasCurrent()) return;
  EventSystem* es = EventSystem::Current();
  // Giving the screen a size means there is a UI to lay out and feed, so it gets its event system.
  if (!es) es = &Engine::Current().AddSystem<EventSystem>();
  es->SetScreenSize(pixels);
}

Vec2 Screen::Size() {
  EventSystem* es = Engine::HasCurrent() ? EventSystem::Current() : nullptr;
  return es && es->HasScreenSize() ? es->ScreenSize() : kDefaultSize;
}

bool Screen::HasSize() {
  EventSystem* es = Engine::HasCurrent() ? EventSystem::Current() : nullptr;
  return es && es->HasScreenSize();
}

}  // namespace engine::ui
