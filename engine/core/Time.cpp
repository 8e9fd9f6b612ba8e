#include "engine/core/Time.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

void Time::State::Advance(float realDt) {
  ++frameCount;
  unscaledDeltaTime = realDt;
  deltaTime = realDt * timeScale;
  time += deltaTime;
  realTime += realDt;
}

float Time::DeltaTime() { return Engine::Current().GetTime().deltaTime; }
float Time::UnscaledDeltaTime() { return Engine::Current().GetTime().unscaledDeltaTime; }
float Time::TimeScale() { return Engine::Current().GetTime().timeScale; }
float Time::FixedDeltaTime() { return Engine::Current().GetTime().fixedDeltaTime; }
int64_t Time::FrameCount() { return Engine::Current().GetTime().frameCount; }
double Time::Now() { return Engine::Current().GetTime().time; }
double Time::RealNow() { return Engine::Current().GetTime().realTime; }

void Time::SetTimeScale(float scale) {
  // The scaled frame time of the current frame stays as it was; the new scale applies from the next frame.
  // A scale that is not a number would make game time NaN for good: no timed wait, timer or tween would end again.
  Engine::Current().GetTime().timeScale = std::isfinite(scale) && scale > 0.f ? scale : 0.f;
}

}  // namespace engine
