#pragma once

#include <cstdint>

namespace engine {

// Frame times of the running engine. The static readers answer for Engine::Current() so that game code reads time
// the way it would in any engine; tests own their engine and step it frame by frame.
class Time {
 public:
  static float DeltaTime();          // real frame time × time scale, seconds
  static float UnscaledDeltaTime();  // real frame time, seconds
  static float TimeScale();
  static void SetTimeScale(float scale);
  static float FixedDeltaTime();  // the fixed physics step: 0.02 s
  static int64_t FrameCount();    // frames begun since the engine started
  static double Now();            // scaled seconds since start
  static double RealNow();        // real seconds since start

  // Per-engine state; the engine advances it at the start of every frame.
  struct State {
    float deltaTime = 0.f;
    float unscaledDeltaTime = 0.f;
    float timeScale = 1.f;
    float fixedDeltaTime = 0.02f;
    int64_t frameCount = 0;
    double time = 0.0;
    double realTime = 0.0;
    void Advance(float realDt);
  };
};

}  // namespace engine
