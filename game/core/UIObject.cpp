/*
 * Ties event bus listeners to a panel's life. On records each id and registers the panel as
 * target, Off undoes one such pair, and OnDestroy calls Off until the record is empty, so record
 * and bus must change together.
 */
#include "game/core/UIObject.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace tolvek {

void UIObject::On(GameEvent gameEvent, Observer::CallbackFn callback) {
  _registeredEvents.push_back(gameEvent);
  EventManager::AddListener(gameEvent, this, std::move(callback), 0);
}

void UIObject::Off(GameEvent gameEvent) {
  auto it = std::find(_registeredEvents.begin(), _registeredEvents.end(), gameEvent);
  if (it == _registeredEvents.end()) return;
  _registeredEvents.erase(it);
  EventManager::RemoveListener(gameEvent, this);
}

void UIObject::Emit(GameEvent gameEvent, const EventParams& payload) { EventManager::Notify(gameEvent, payload); }

void UIObject::Destroy() { engine::Destroy(&GetGameObject()); }

void UIObject::OnDestroy() {
  // From the back: Off erases the entry it removes.
  while (!_registeredEvents.empty()) Off(_registeredEvents.back());
}

}  // namespace tolvek
