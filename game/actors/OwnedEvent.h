#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace tolvek {

// A component event whose every connection belongs to a subscriber: a subscriber that is gone is never called,
// and its connection is dropped at the next emit.
template <class... Args>
class OwnedEvent {
 public:
  void Connect(engine::Object* owner, std::function<void(Args...)> fn) {
    _connections.push_back({engine::Weak<engine::Object>(owner), std::move(fn)});
  }
  // Ends every connection of `owner`.
  void Disconnect(engine::Object* owner) {
    std::erase_if(_connections, [owner](const Connection& c) { return c.owner.Get() == owner || !c.owner; });
  }
  // Calls the live connections in connection order; those made during the emit wait for the next one.
  void Emit(Args... args) {
    std::erase_if(_connections, [](const Connection& c) { return !c.owner; });
    std::vector<Connection> now = _connections;
    for (auto& c : now) {
      if (c.owner) c.fn(args...);
    }
  }
  size_t Count() const { return _connections.size(); }

 private:
  struct Connection {
    engine::Weak<engine::Object> owner;
    std::function<void(Args...)> fn;
  };
  std::vector<Connection> _connections;
};

}  // namespace tolvek
