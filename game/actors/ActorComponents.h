#pragma once

namespace tolvek {

// The actors' components that content may name: the model, its animation-event relay, the player and its bars,
// the coin, the joystick and the fight-pose panel.
void RegisterActorComponents();

// Plugs the player's skills and attributes and the game context into the start-up sequence, and the context's level
// switch into the level manager.
void InstallActorStartupHooks();

}  // namespace tolvek
