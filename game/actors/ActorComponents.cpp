#include "game/actors/ActorComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/actors/GameActorAnimEvent.h"
#include "game/actors/GameActorDisplay.h"

namespace tolvek {

void RegisterActorComponents() {
  auto& registry = engine::ComponentRegistry::Global();
  registry.Register<GameActorDisplay>("GameActorDisplay")
      .Field("Animator", &GameActorDisplay::Animator)
      .Field("EventHandler", &GameActorDisplay::EventHandler)
      .Field("MoveSpeed", &GameActorDisplay::MoveSpeed)
      .Field("AttackSpeed", &GameActorDisplay::AttackSpeed)
      .Field("AttackRange", &GameActorDisplay::AttackRange);
  registry.Register<GameActorAnimEvent>("GameActorAnimEvent");
}

}  // namespace tolvek
