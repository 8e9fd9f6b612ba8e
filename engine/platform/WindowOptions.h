#pragma once

#include <string>

namespace engine {

// How the desktop window and its loop run.
struct WindowOptions {
  int Width = 540;  // portrait, a phone's shape at half the reference resolution
  int Height = 960;
  std::string Title = "Tolvek";
  bool Fullscreen = false;
  // Frames to run before the loop ends by itself; 0 runs until the window closes.
  int Frames = 0;
  // Writes the last frame (of Frames, or of the first frame when Frames is 0) as PNG here and ends.
  std::string Screenshot;
  // Steps frames by the engine's fixed frame time instead of the clock; screenshots do, so they show the same
  // moment of the game however fast the machine draws.
  bool FixedStep = false;
  // Longest real frame time handed to the engine: a stall (a debugger, a slow load) becomes one long frame, not
  // a jump of seconds that would fling actors through walls.
  float MaxFrameTime = 0.25f;
  bool VSync = true;
  // Asks for OpenGL ES 3.0 first and a desktop 3.3 core context when that fails; false tries desktop GL first.
  bool PreferEs = true;
};

}  // namespace engine
