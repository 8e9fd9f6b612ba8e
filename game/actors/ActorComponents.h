#pragma once

namespace tolvek {

// The actors' components that content may name: the model, its animation-event relay, the player, the coin.
void RegisterActorComponents();

}  // namespace tolvek
