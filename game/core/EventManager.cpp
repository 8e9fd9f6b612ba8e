#include "game/core/EventManager.h"

#include <map>
#include <memory>

namespace tolvek {
namespace {

// A bus is made the first time an id gets a listener and never removed, so one being notified stays put while
// other ids are added from inside a notification.
std::map<GameEvent, std::unique_ptr<EventManager::Bus>>& Events() {
  static std::map<GameEvent, std::unique_ptr<EventManager::Bus>> events;
  return events;
}

}  // namespace

EventManager::Bus& EventManager::For(GameEvent gameEvent) {
  auto& bus = Events()[gameEvent];
  if (!bus) bus = std::make_unique<Bus>();
  return *bus;
}

EventManager::Bus* EventManager::Find(GameEvent gameEvent) {
  auto& events = Events();
  auto it = events.find(gameEvent);
  return it == events.end() ? nullptr : it->second.get();
}

void EventManager::Notify(GameEvent gameEvent, const EventParams& eventParams) {
  if (Bus* bus = Find(gameEvent)) bus->Emit(eventParams);
}

size_t EventManager::ListenerCount(GameEvent gameEvent) {
  Bus* bus = Find(gameEvent);
  return bus ? bus->ConnectionCount() : 0;
}

void EventManager::Clear() {
  for (auto& [id, bus] : Events()) bus->DisconnectAll();
}

}  // namespace tolvek
