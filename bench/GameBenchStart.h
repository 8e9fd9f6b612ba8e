#pragma once

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "game/app/GameApp.h"
#include "game/level/GameplayCtl.h"

namespace benchsupport {

// Starts the game and steps it until the player has control, so a benchmark times play and not the start-up
// sequence; false, with the benchmark skipped saying why, when the game does not get there.
inline bool StartUntilControl(benchmark::State& state, tolvek::GameApp& app) {
  if (!app.Init()) {
    state.SkipWithError("the game did not start");
    return false;
  }
  engine::Engine& e = app.Engine();
  for (int i = 0; i < 900; ++i) {
    auto* ctl = e.FindObjectOfType<tolvek::GameplayCtl>();
    if (ctl && !ctl->IsStopControl()) return true;
    e.Frame();
  }
  state.SkipWithError("the player never got control");
  return false;
}

}  // namespace benchsupport
