#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// The tween stage of one frame with `count` endless tweens of the kinds a map runs: moves, turns and UI values.
void BM_TweenAdvance(benchmark::State& state) {
  engine::Engine e;
  const int count = static_cast<int>(state.range(0));
  float sink = 0;
  for (int i = 0; i < count; ++i) {
    engine::Transform& t = engine::GameObject::Create("t" + std::to_string(i))->GetTransform();
    switch (i % 3) {
      case 0:
        engine::Tween::Move(t, {1, 2, 3}, 1.f).SetLoops(-1, engine::LoopType::Yoyo);
        break;
      case 1:
        engine::Tween::LocalRotate(t, {0, 360, 0}, 2.f).SetEase(engine::Ease::Linear).SetLoops(-1);
        break;
      default:
        engine::Tween::UnownedValue<float>(
            0.f, 1.f, [&sink](float v) { sink += v; }, 0.5f)
            .SetLoops(-1, engine::LoopType::Yoyo);
        break;
    }
  }
  e.Frame();
  for (auto _ : state) e.Tweens().Advance(kFrame, kFrame);
  benchmark::DoNotOptimize(sink);
  state.counters["tweens"] = count;
  state.SetLabel("per frame");
}
BENCHMARK(BM_TweenAdvance)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same stage with every tween inside a looping two-part sequence (a pad's grow-and-settle, a chest's hop).
void BM_TweenSequenceAdvance(benchmark::State& state) {
  engine::Engine e;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    engine::Transform& t = engine::GameObject::Create("s" + std::to_string(i))->GetTransform();
    engine::Sequence::Create()
        .Append(engine::Tween::Scale(t, 2.f, 0.3f).SetEase(engine::Ease::OutBack))
        .Append(engine::Tween::Scale(t, 1.f, 0.3f))
        .SetLoops(-1);
  }
  e.Frame();
  for (auto _ : state) e.Tweens().Advance(kFrame, kFrame);
  state.counters["sequences"] = count;
  state.SetLabel("per frame");
}
BENCHMARK(BM_TweenSequenceAdvance)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
