#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/detail/TweenCore.h"

namespace engine::detail {

// A timeline of parts (tweens and callbacks). Its own timeline (delay, loops, ease) is the base class's; Goto maps
// the eased position onto the parts, walking them in start order going forwards and in reverse going backwards so
// that parts on the same property hand over cleanly.
class SequenceCore : public TweenCore {
 public:
  SequenceCore() { ease = Ease::Linear; }

  bool Targets(const void* key) const override;

  void PlaceTween(std::shared_ptr<TweenCore> part, double start);
  void PlaceCallback(double time, std::function<void()> fn);
  void Extend(double seconds);
  void Shift(double seconds);
  double LastStart() const { return _lastStart; }

 protected:
  void Goto(float eased, int64_t cycleIndex) override;

 private:
  struct Item {
    double start = 0.0;
    double span = 0.0;
    std::shared_ptr<TweenCore> tween;  // empty for a callback
    std::function<void()> callback;
    bool touched = false;  // rendered at least once since the part started
    double local = 0.0;    // the part's local time when last rendered
    bool fired = false;    // callbacks: already run in this pass
    bool dropped = false;  // its target died
  };
  void Insert(Item item);
  // Moves the timeline to `pos`; false when the sequence was killed by a callback on the way.
  bool RenderTo(double pos);
  bool Visit(Item& item, double pos, bool forward);

  std::vector<Item> _items;  // by start time, insertion order among equal starts
  double _pos = -1.0;        // before the start, so parts and callbacks at 0 run on the first step
  double _lastStart = 0.0;
  int64_t _lastCycle = 0;
};

}  // namespace engine::detail
