/*
 * Builds a timeline of tweens and callbacks through chained calls. Create hands the new core to
 * the engine's tween manager and keeps only a weak reference in the sequence. The building calls
 * go through Building, which yields the core only while it is neither started nor nested;
 * otherwise they change nothing and still return the sequence, so a chain can go on.
 */
#include "engine/tween/Sequence.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/detail/SequenceCore.h"

namespace engine {

Sequence Sequence::Create() {
  auto core = std::make_shared<detail::SequenceCore>();
  Engine::Current().Tweens().Add(core);
  return Sequence(core);
}

std::shared_ptr<detail::SequenceCore> Sequence::Building() const {
  auto c = std::static_pointer_cast<detail::SequenceCore>(Live());
  if (c && (c->started || c->parent)) {
    Log::Error("Sequence: parts added after the sequence started or was nested are ignored; build it in one go");
    return nullptr;
  }
  return c;
}

Sequence& Sequence::Place(const std::weak_ptr<detail::TweenCore>& part, Where where, double time) {
  auto seq = Building();
  auto p = part.lock();
  // A part that is gone or already finished is skipped without a log entry.
  if (!seq || !p || p->Finished()) return *this;
  if (p.get() == seq.get() || p->parent) {
    Log::Error("Sequence: a tween can be placed once, in one sequence, and not in itself");
    return *this;
  }
  double start = time;
  // With 2 seconds already placed, Append starts the part at 2, while Insert keeps its given time.
  if (where == Where::End) start = seq->duration;
  if (where == Where::WithLast) start = seq->LastStart();
  seq->PlaceTween(std::move(p), start);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (auto seq = Building()) seq->Extend(seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (auto seq = Building()) seq->Shift(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  // Uses the duration as it is now, so parts appended later follow the callback.
  if (auto seq = Building()) seq->PlaceCallback(seq->duration, std::move(fn));
  return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
  if (auto seq = Building()) seq->PlaceCallback(time, std::move(fn));
  return *this;
}

}  // namespace engine
