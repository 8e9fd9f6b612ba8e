#include <CLI/CLI.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
  CLI::App app{"Tolvek"};
  bool headless = false;
  int frames = 0;
  uint64_t seed = 1;
  float dt = 1.f / 60.f;
  app.add_flag("--headless", headless, "Run without a window");
  app.add_option("--frames", frames, "Frames to run before exiting (0: until quit)");
  app.add_option("--seed", seed, "Seed of the game's random generator");
  app.add_option("--dt", dt, "Real frame time in seconds for headless frames");
  CLI11_PARSE(app, argc, argv);
  engine::Engine e(engine::EngineConfig{seed, "content", "data", dt});
  for (int i = 0; i < frames; ++i) e.Frame();
  return 0;
}
