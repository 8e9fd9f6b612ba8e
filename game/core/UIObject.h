#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvent.h"

namespace tolvek {

// Base of every UI panel. Bus registrations made through On belong to the panel and are removed when its object
// is destroyed; a panel that overrides OnDestroy must call UIObject::OnDestroy.
class UIObject : public engine::Component {
 public:
  // Registers `callback` for the id with this panel as target. Registering the same id twice makes two
  // registrations, each removed by one Off.
  void On(GameEvent gameEvent, Observer::CallbackFn callback);
  // Removes one registration of the id made through On; an id the panel does not hold is ignored.
  void Off(GameEvent gameEvent);
  void Emit(GameEvent gameEvent, const EventParams& payload = {});
  // Closes the panel: its object goes at the end of the frame.
  void Destroy();

  void OnDestroy() override;

  const std::vector<GameEvent>& RegisteredEvents() const { return _registeredEvents; }

 private:
  std::vector<GameEvent> _registeredEvents;
};

}  // namespace tolvek
