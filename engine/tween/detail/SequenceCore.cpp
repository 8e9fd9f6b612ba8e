/*
 * Plays tweens and callbacks along one shared timeline. Placing a part inserts it by start time
 * and stretches the duration; Goto then turns eased progress into a position, RenderTo walks the
 * parts towards it, and Visit renders or fires each one. A false result means the sequence was
 * killed, and the walk stops at once.
 */
#include "engine/tween/detail/SequenceCore.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine::detail {

bool SequenceCore::Targets(const void* key) const {
  if (TweenCore::Targets(key)) return true;
  if (!TargetAlive()) return false;
  return std::any_of(_items.begin(), _items.end(),
                     [&](const Item& it) { return it.tween && !it.dropped && it.tween->Targets(key); });
}

void SequenceCore::Insert(Item item) {
  // upper_bound puts a new item after those with an equal start, keeping insertion order.
  auto at =
      std::upper_bound(_items.begin(), _items.end(), item.start, [](double s, const Item& it) { return s < it.start; });
  duration = std::max(duration, static_cast<float>(item.start + item.span));
  _items.insert(at, std::move(item));
}

void SequenceCore::PlaceTween(std::shared_ptr<TweenCore> part, double start) {
  // Must come before Span() below, which is infinite for endless loops.
  if (part->loops < 0) {
    Log::Error("Sequence: an endless tween inside a sequence plays once; loop the sequence instead");
    part->loops = 1;
  }
  // The manager skips and then erases cores that have a parent, so `_items` keeps the part alive
  // from here on.
  part->parent = this;
  // A part may have been created a frame earlier and advanced on its own; the sequence plays it from its start.
  part->elapsed = 0.0;
  part->started = false;
  part->done = false;
  part->cycle = 0;
  Item item;
  item.start = std::max(0.0, start);
  item.span = part->Span();
  item.tween = std::move(part);
  _lastStart = item.start;
  Insert(std::move(item));
}

void SequenceCore::PlaceCallback(double time, std::function<void()> fn) {
  Item item;
  item.start = std::max(0.0, time);
  item.callback = std::move(fn);
  Insert(std::move(item));
}

void SequenceCore::Extend(double seconds) { duration += static_cast<float>(std::max(0.0, seconds)); }

void SequenceCore::Shift(double seconds) {
  seconds = std::max(0.0, seconds);
  for (Item& it : _items) it.start += seconds;
  _lastStart += seconds;
  duration += static_cast<float>(seconds);
}

void SequenceCore::Goto(float eased, int64_t cycleIndex) {
  const double target = static_cast<double>(eased) * duration;
  if (cycleIndex != _lastCycle) {
    // Finish the cycle that was playing before starting the next one.
    const bool wasBackward = loopType == LoopType::Yoyo && (_lastCycle & 1);
    if (!RenderTo(wasBackward ? 0.0 : duration)) return;
    if (loopType == LoopType::Restart) {
      // In a 2 s sequence, going from 1.9 to 0.1 of the next cycle renders 2, 0, then 0.1.
      // Rewinding re-arms only callbacks later than 0, so the loop below resets the rest.
      if (!RenderTo(0.0)) return;
      for (Item& it : _items) it.fired = false;
      _pos = -1.0;
    }
    _lastCycle = cycleIndex;
  }
  RenderTo(target);
}

bool SequenceCore::Visit(Item& it, double pos, bool forward) {
  if (it.dropped) return true;
  if (!it.tween) {
    if (forward && !it.fired && it.start <= pos + kTweenTimeEpsilon) {
      it.fired = true;
      return !Fire(it.callback);
    }
    if (!forward && pos + kTweenTimeEpsilon < it.start) it.fired = false;
    return true;
  }
  // A part not yet reached stays unrendered, so its start values are not read early.
  if (!it.touched && pos + kTweenTimeEpsilon < it.start) return true;
  const double local = std::clamp(pos - it.start, 0.0, it.span);
  // A part starting at 1 with span 2 is at local 2 for any position from 3 on. Skipping it then
  // keeps it from overwriting later parts on the same property.
  if (it.touched && local == it.local) return true;
  if (!it.tween->TargetAlive()) {
    it.dropped = true;
    return true;
  }
  it.touched = true;
  it.local = local;
  it.tween->Render(local);
  return !killed;
}

bool SequenceCore::RenderTo(double pos) {
  const bool forward = pos >= _pos;
  // Walk by index: callbacks cannot add parts to a running sequence, but they may kill it.
  if (forward) {
    for (size_t i = 0; i < _items.size(); ++i) {
      if (!Visit(_items[i], pos, true)) return false;
    }
  } else {
    // In reverse, the earlier part renders last, so its value wins on a shared property.
    for (size_t i = _items.size(); i-- > 0;) {
      if (!Visit(_items[i], pos, false)) return false;
    }
  }
  _pos = pos;
  return true;
}

}  // namespace engine::detail
