#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Something that finishes on a later frame: an asset or scene load, an unload. Tasks can await it; callbacks run
// on the main thread when it completes.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  bool IsDone() const { return _done; }
  bool Failed() const { return !_error.empty(); }
  const std::string& Error() const { return _error; }
  // Runs at once when already done.
  void OnCompleted(std::function<void()> callback) {
    if (_done) {
      callback();
    } else {
      _callbacks.push_back(std::move(callback));
    }
  }
  // Marks the operation done (with an error when `error` is not empty) and runs its callbacks.
  void Complete(std::string error = {}) {
    if (_done) return;
    _done = true;
    _error = std::move(error);
    auto callbacks = std::move(_callbacks);
    for (auto& cb : callbacks) cb();
  }

 private:
  bool _done = false;
  std::string _error;
  std::vector<std::function<void()>> _callbacks;
};

}  // namespace engine
