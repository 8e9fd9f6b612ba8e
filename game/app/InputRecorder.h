#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "game/app/StartPlace.h"

namespace engine {
class Engine;
}

namespace tolvek {

// Writes the input of a run as an input script (--record): every pointer event and key change the game takes, at
// the frame it takes it, and how each advert ended, after the seed, the frame time, the game's version and the place
// a new game began at (--start), if it did. Playing the file back with --script repeats the run. It reads the input at
// the input stage, after a script's commands and before the event system and the keyboard stick take theirs, so what it
// writes is what the frame used.
//
// App events (focus, background, quit) are heard as they happen: between frames they belong to the next one.
//
// Lines are flushed every frame (a crash keeps what came before it); an advert's line waits until it has ended.
class InputRecorder : public engine::EngineSystem {
 public:
  // False, with `error` set, when the file cannot be written.
  static bool Open(const std::string& path, std::string& error, FILE*& file);
  InputRecorder(engine::Engine& engine, FILE* file, uint64_t seed, float frameDt,
                const std::optional<StartPlace>& start);
  ~InputRecorder() override;
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  void OnStage(engine::FrameStage stage) override;
  void OnApplicationQuit() override;

 private:
  struct Line {
    int64_t Frame = 0;
    std::string Text;
    bool Waiting = false;  // an advert still playing: its outcome is not known yet
  };
  void Record();
  void Add(const std::string& text);
  void Flush(bool all);
  // Reference-screen coordinates that the script player turns back into exactly `screen`.
  engine::Vec2 ToReference(engine::Vec2 screen, engine::Vec2 size);

  engine::Engine& _engine;
  FILE* _file = nullptr;
  int64_t _frame = 0;
  int64_t _recordedFrame = 0;  // the last frame whose input stage this recorder has read
  bool _listening = false;
  bool _warnedInexact = false;
  std::vector<Line> _lines;
  std::vector<bool> _keys;
  std::string _showing;
  int _showsEnded = 0;
};

}  // namespace tolvek
