#include "game/core/EventManager.h"

#include <map>

namespace tolvek {
namespace {

// Observers are shared so that the one being called survives its own removal, or the list growing under it.
using ObserverList = std::vector<std::shared_ptr<Observer>>;

// A list is made the first time an id gets a listener and never removed. std::map keeps each list at a fixed
// address while other ids are added from inside a notification.
std::map<GameEvent, ObserverList>& Events() {
  static std::map<GameEvent, ObserverList> events;
  return events;
}

ObserverList* Find(GameEvent gameEvent) {
  auto& events = Events();
  auto it = events.find(gameEvent);
  return it == events.end() ? nullptr : &it->second;
}

// A registration left behind by a destroyed object is never the object asking now, even when the allocator has
// given the new one the dead one's address.
bool IsSame(const Observer& observer, const void* target) {
  return observer.Target == target && observer.IsTargetAlive();
}

}  // namespace

void EventManager::Add(GameEvent gameEvent, const void* target, Observer::CallbackFn callback, int32_t priority,
                       std::shared_ptr<bool> alive) {
  Events()[gameEvent].push_back(std::make_shared<Observer>(target, std::move(callback), priority, std::move(alive)));
}

void EventManager::Remove(GameEvent gameEvent, const void* target) {
  ObserverList* list = Find(gameEvent);
  if (!list) return;
  for (auto it = list->begin(); it != list->end(); ++it) {
    if (IsSame(**it, target)) {
      list->erase(it);
      return;
    }
  }
}

void EventManager::Notify(GameEvent gameEvent, const EventParams& eventParams) {
  ObserverList* list = Find(gameEvent);
  if (!list) return;
  // The live list, by position, its length read again after every call: that is what lets listeners register and
  // unregister while a notification runs.
  for (size_t i = 0; i < list->size(); ++i) {
    std::shared_ptr<Observer> observer = (*list)[i];
    observer->Call(eventParams);
  }
}

size_t EventManager::ListenerCount(GameEvent gameEvent) {
  ObserverList* list = Find(gameEvent);
  return list ? list->size() : 0;
}

size_t EventManager::CountFor(GameEvent gameEvent, const void* target) {
  ObserverList* list = Find(gameEvent);
  if (!list) return 0;
  size_t n = 0;
  for (auto& o : *list) n += IsSame(*o, target) ? 1 : 0;
  return n;
}

void EventManager::Clear() {
  for (auto& [id, list] : Events()) list.clear();
}

}  // namespace tolvek
