#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// How an emit walks the connections when handlers connect or disconnect during it.
enum class SignalWalk {
  // The connections present when the emit began, in order; one disconnected meanwhile is skipped.
  Snapshot,
  // The live list by position, its length read again after every call: handlers connected meanwhile are called
  // too, and erasing an entry before the cursor moves the next one into the place already passed. The game's bus
  // relies on exactly this.
  LivePosition,
};

// A typed event. Each connection belongs to a subscriber: when the subscriber (an engine Object) is freed, its
// connections are dropped uncalled. A subscriber that is not an engine Object is named by address only and must
// disconnect itself.
//
//   Signal<int64_t, GameActor*> OnHurt;
//   OnHurt.Connect(this, [this](int64_t damage, GameActor* by) { ... });
//   OnHurt.Emit(50, attacker);
template <SignalWalk Walk, class... Args>
class BasicSignal {
 public:
  using Handler = std::function<void(Args...)>;

  BasicSignal() = default;
  BasicSignal(const BasicSignal&) = delete;
  BasicSignal& operator=(const BasicSignal&) = delete;

  template <class O>
  void Connect(O* owner, Handler handler) {
    Prune();
    _state->slots.push_back({Identity(owner), OwnerId(owner), std::move(handler), false});
  }
  // Every connection of this subscriber.
  template <class O>
  void Disconnect(O* owner) {
    const void* key = Identity(owner);
    for (size_t i = 0; i < _state->slots.size();) {
      if (Matches((_state->slots)[i], key)) {
        Remove(i);
      } else {
        ++i;
      }
    }
  }
  // The first connection of this subscriber; true when there was one.
  template <class O>
  bool DisconnectFirst(O* owner) {
    const void* key = Identity(owner);
    for (size_t i = 0; i < _state->slots.size(); ++i) {
      if (Matches((_state->slots)[i], key)) {
        Remove(i);
        return true;
      }
    }
    return false;
  }
  void DisconnectAll() {
    for (size_t i = _state->slots.size(); i-- > 0;) Remove(i);
  }

  // Calls the live connections in the order they were made.
  void Emit(Args... args) {
    // Shared so that a handler destroying the signal itself does not pull the list from under the walk.
    std::shared_ptr<State> state = _state;
    auto& slots = state->slots;
    ++state->emitting;
    const size_t count = slots.size();
    for (size_t i = 0; i < slots.size(); ++i) {
      if (Walk == SignalWalk::Snapshot && i >= count) break;
      Slot s = slots[i];  // a copy: the handler may disconnect itself
      if (s.removed || !Live(s)) continue;
      s.handler(args...);
    }
    --state->emitting;
    Prune(*state);
  }

  // Connections whose subscriber is alive.
  size_t ConnectionCount() const {
    size_t n = 0;
    for (const Slot& s : _state->slots) n += !s.removed && Live(s) ? 1 : 0;
    return n;
  }
  template <class O>
  size_t ConnectionCount(O* owner) const {
    const void* key = Identity(owner);
    size_t n = 0;
    for (const Slot& s : _state->slots) n += Matches(s, key) ? 1 : 0;
    return n;
  }

 private:
  struct Slot {
    const void* identity;  // never dereferenced
    ObjectId owner;        // empty for subscribers that are not engine Objects
    Handler handler;
    bool removed;
  };

  template <class O>
  static const void* Identity(O* owner) {
    if constexpr (std::is_polymorphic_v<O>) {
      return owner ? dynamic_cast<const void*>(owner) : nullptr;
    } else {
      return static_cast<const void*>(owner);
    }
  }
  template <class O>
  static ObjectId OwnerId(O* owner) {
    if constexpr (std::is_base_of_v<Object, std::remove_cv_t<O>>) {
      return owner ? static_cast<const Object*>(owner)->Id() : ObjectId{};
    } else if constexpr (std::is_same_v<std::remove_cv_t<O>, Transform>) {
      return owner ? Weak<Transform>(const_cast<Transform*>(owner)).Id() : ObjectId{};
    } else {
      return {};
    }
  }
  static bool Live(const Slot& s) { return !s.owner || Object::IsAlive(s.owner); }
  // A dead subscriber's entry never matches: a new object at its address is someone else.
  static bool Matches(const Slot& s, const void* key) { return !s.removed && s.identity == key && Live(s); }

  struct State {
    std::vector<Slot> slots;
    int emitting = 0;
  };

  void Remove(size_t i) {
    auto& slots = _state->slots;
    if (Walk == SignalWalk::Snapshot && _state->emitting > 0) {
      slots[i].removed = true;  // erased once the walk is over
      slots[i].handler = nullptr;
    } else {
      slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // Dead entries go only between walks, so a walk by position never sees the list shift under it.
  static void Prune(State& state) {
    if (state.emitting > 0) return;
    std::erase_if(state.slots, [](const Slot& s) { return s.removed || !Live(s); });
  }
  void Prune() { Prune(*_state); }

  std::shared_ptr<State> _state = std::make_shared<State>();
};

template <class... Args>
using Signal = BasicSignal<SignalWalk::Snapshot, Args...>;

}  // namespace engine
