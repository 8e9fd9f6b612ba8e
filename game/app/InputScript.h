#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/AdShowResult.h"
#include "engine/core/Math.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/KeyboardStick.h"
#include "game/app/StartPlace.h"

namespace tolvek {

// Recorded input for headless runs and tests: one command per line, each starting with when it happens.
//
//   # walk up for a second, then sprint to the right
//   1      down 540 500        frame 1: a finger goes down at (540, 500) of the 1080 × 1920 reference screen,
//                              origin bottom-left (scaled to the real screen)
//   2      move 540 560        the finger moves (pointer 0 unless a third number names another)
//   60     move 700 500
//   2.5s   up                  at 2.5 s of real run time the finger lifts
//   3s     key right down      keyboard: up, down, left, right, sprint (Shift), back; then down or up
//   4s     tap Root/UIGameplay/ButtonPause    a tap at the centre of that UI object's rectangle
//   5s     ad skipped          how the next advert shown ends: completed, skipped or failed
//   6s     app focus-lost      what the window would report: focus-lost, minimised, background, focus-gained,
//                              restored, foreground, quit (quit ends the run as closing the window does)
//
// A number alone is a frame of the run (the first frame is 1); a number with "s" is seconds of real run time.
// Times never go back. Blank lines and text after "#" are ignored. "up X Y" lifts the finger at that spot.
//
// A recorded run (--record) starts with the settings it was played with, before any timed line:
//   version 0.1.0       the game that recorded it
//   seed 7              the random generator's seed
//   dt 0.0166666675     the frame time
//   start 3-2           where the run began a new game (--start); absent when it went on from the saved place
class InputScript {
 public:
  enum class Kind { Down, Move, Up, Tap, Key, Ad, App };
  struct Command {
    int Line = 0;            // 1-based line of the file, for messages
    bool AtSeconds = false;  // false: at frame `Frame`
    int64_t Frame = 0;
    double Seconds = 0.0;
    Kind What = Kind::Down;
    int PointerId = 0;
    engine::Vec2 Position;  // Down and Move, screen pixels
    std::string Target;     // Tap: object name or path
    engine::KeyboardStick::Key KeyName = engine::KeyboardStick::Key::Up;
    bool KeyDown = false;
    engine::AdShowResult Outcome = engine::AdShowResult::Finished;
    engine::AppEvent Event = engine::AppEvent::FocusLost;
    bool HasPosition = false;  // Up: lifts at Position rather than where the finger is
  };

  // The commands of `text`, or nothing with `error` set to "FILE:LINE: what is wrong".
  static std::optional<InputScript> Parse(std::string_view text, const std::string& fileName, std::string& error);
  // Reads and parses a file; a file that cannot be read is an error naming it.
  static std::optional<InputScript> Load(const std::string& path, std::string& error);

  const std::vector<Command>& Commands() const { return _commands; }
  // The settings of a recorded run, when the script names them.
  const std::optional<uint64_t>& Seed() const { return _seed; }
  const std::optional<float>& FrameDt() const { return _frameDt; }
  const std::optional<std::string>& Version() const { return _version; }
  const std::optional<StartPlace>& Start() const { return _start; }

  // One command as a line this parser reads back to the same command (frame times; numbers exact for floats).
  static std::string Format(const Command& c);

 private:
  std::vector<Command> _commands;
  std::optional<uint64_t> _seed;
  std::optional<float> _frameDt;
  std::optional<std::string> _version;
  std::optional<StartPlace> _start;
};

}  // namespace tolvek
