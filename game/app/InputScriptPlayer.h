#pragma once

#include <cstddef>
#include <string>

#include "engine/core/EngineSystem.h"
#include "game/app/InputScript.h"

namespace engine {
class Engine;
}

namespace tolvek {

// Plays an input script into the engine at the input stage of each frame, ahead of the UI event system and the
// keyboard stick, so a command at frame N acts on frame N exactly as a real touch would. A tap whose object is not
// there is an error that ends the run with exit code 1: a script that no longer fits the game must not pass.
class InputScriptPlayer : public engine::EngineSystem {
 public:
  InputScriptPlayer(engine::Engine& engine, InputScript script);

  void OnStage(engine::FrameStage stage) override;
  // Where a spot of the 1080 × 1920 reference screen falls on a screen of `size` pixels. Recorders and the bot use
  // this very arithmetic, so what they write plays back onto the same pixel, bit for bit.
  static engine::Vec2 ToScreen(engine::Vec2 reference, engine::Vec2 size);
  static constexpr engine::Vec2 kReference{1080.f, 1920.f};
  bool Finished() const { return _next >= _script.Commands().size(); }

 private:
  bool Due(const InputScript::Command& c) const;
  void Run(const InputScript::Command& c);

  engine::Engine& _engine;
  InputScript _script;
  size_t _next = 0;
};

}  // namespace tolvek
