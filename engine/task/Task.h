#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Object.h"

// Work that spans frames, written as a C++20 coroutine:
//
//   engine::Task Main::LoadRes() {
//     co_await engine::NextFrame{};
//     co_await engine::WaitForSeconds{5.f};          // game time: holds while the time scale is 0
//     co_await engine::WaitForSecondsRealtime{1.f};  // real time
//     co_await engine::EndOfFrame{};
//     co_await engine::WaitUntil{[this] { return _ready; }};
//     co_await engine::AssetStore::Get().Load("c_base");  // any AsyncOperation, by shared_ptr or reference
//     co_await OtherTask();                           // runs inside this one, to its end
//   }
//   handle = component->StartTask(LoadRes());
//
// A task starts at once, runs to its first wait, and is resumed by the engine at the frame stage its wait belongs
// to. It is owned by the component that started it and ends, without running further, when that component is
// destroyed or disabled by its object going inactive. Stopping a task destroys its frame: locals are destroyed, so
// RAII holds; code after the current wait never runs.

namespace engine {

class TaskRunner;
struct TaskState;

// What the innermost suspended coroutine of a task waits for. Plain data, read by the runner once per stage.
struct TaskWait {
  enum class Kind { None, NextFrame, Seconds, SecondsRealtime, EndOfFrame, Until, Operation };
  Kind kind = Kind::None;
  int64_t frame = 0;   // frame on which the wait began
  double until = 0.0;  // Seconds / SecondsRealtime: the clock value at which it ends
  std::function<bool()> predicate;
  std::shared_ptr<AsyncOperation> operation;  // kept alive by the wait
  const AsyncOperation* operationRef = nullptr;
};

class Task {
 public:
  struct promise_type {
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        if (auto c = h.promise().continuation) return c;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::coroutine_handle<> continuation;  // the task awaiting this one, if any
    TaskState* state = nullptr;            // the root task's bookkeeping, shared by every nested coroutine
    std::exception_ptr error;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  Task(Task&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      Reset();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  bool Valid() const { return static_cast<bool>(_handle); }

  // Awaiting a task runs it inside the awaiting one; its waits become the awaiting task's waits.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
      child.promise().continuation = parent;
      child.promise().state = parent.promise().state;
      return child;
    }
    void await_resume() const {
      if (child && child.promise().error) std::rethrow_exception(child.promise().error);
    }
  };
  Awaiter operator co_await() & noexcept { return {_handle}; }
  Awaiter operator co_await() && noexcept { return {_handle}; }

 private:
  friend class TaskRunner;
  explicit Task(Handle h) : _handle(h) {}
  Handle Release() { return std::exchange(_handle, {}); }
  void Reset() {
    if (_handle) _handle.destroy();
    _handle = {};
  }
  Handle _handle;
};

// Shared between the runner and every TaskHandle of one started task.
struct TaskState {
  Task::Handle root;
  std::coroutine_handle<> leaf;  // innermost suspended coroutine
  TaskWait wait;
  ObjectId owner;  // the component whose death or deactivation ends the task
  bool done = false;
  bool running = false;  // inside a resume: destruction is deferred until it returns
  bool stopPending = false;
  int endOfFramePass = -1;  // pass of ResumeEndOfFrame that set an end-of-frame wait
};

// Refers to a started task; empty or finished handles are harmless.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::weak_ptr<TaskState> state) : _state(std::move(state)) {}
  bool Running() const {
    auto s = _state.lock();
    return s && !s->done && !s->stopPending;
  }
  // Ends the task now (deferred to the end of its current resume when it stops itself).
  void Stop();

 private:
  std::weak_ptr<TaskState> _state;
};

namespace detail {
// Records what the awaiting coroutine waits for; the runner resumes it when the wait is over.
void BeginWait(std::coroutine_handle<Task::promise_type> h, TaskWait wait);
TaskWait MakeTimedWait(TaskWait::Kind kind, float seconds);
TaskWait MakeFrameWait(TaskWait::Kind kind);
}  // namespace detail

// Resumes at the task stage of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    detail::BeginWait(h, detail::MakeFrameWait(TaskWait::Kind::NextFrame));
  }
  void await_resume() const noexcept {}
};

// Seconds of game time (scaled; holds while the time scale is 0). Ends on the first frame at which that much scaled
// time has passed since the wait began.
struct WaitForSeconds {
  float seconds = 0.f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    detail::BeginWait(h, detail::MakeTimedWait(TaskWait::Kind::Seconds, seconds));
  }
  void await_resume() const noexcept {}
};

// Seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
  float seconds = 0.f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    detail::BeginWait(h, detail::MakeTimedWait(TaskWait::Kind::SecondsRealtime, seconds));
  }
  void await_resume() const noexcept {}
};

// Resumes after this frame's destroyed objects are gone (or at the end of the next frame when awaited from there).
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    detail::BeginWait(h, detail::MakeFrameWait(TaskWait::Kind::EndOfFrame));
  }
  void await_resume() const noexcept {}
};

// Resumes at the first task stage at which the predicate holds (at once when it already holds).
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    TaskWait w;
    w.kind = TaskWait::Kind::Until;
    w.predicate = predicate;
    detail::BeginWait(h, std::move(w));
  }
  void await_resume() const noexcept {}
};

// An asset or scene load, or any other AsyncOperation; the shared_ptr form keeps the operation alive.
template <class Op>
requires std::derived_from<Op, AsyncOperation>
struct OperationAwaiter {
  std::shared_ptr<Op> op;
  bool await_ready() const noexcept { return !op || op->IsDone(); }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    TaskWait w;
    w.kind = TaskWait::Kind::Operation;
    w.operation = op;
    detail::BeginWait(h, std::move(w));
  }
  void await_resume() const noexcept {}
};

template <class Op>
requires std::derived_from<Op, AsyncOperation> OperationAwaiter<Op>
operator co_await(std::shared_ptr<Op> op) { return {std::move(op)}; }

// By reference: the caller keeps the operation alive until the task resumes.
struct OperationRefAwaiter {
  const AsyncOperation& op;
  bool await_ready() const noexcept { return op.IsDone(); }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    TaskWait w;
    w.kind = TaskWait::Kind::Operation;
    w.operationRef = &op;
    detail::BeginWait(h, std::move(w));
  }
  void await_resume() const noexcept {}
};

inline OperationRefAwaiter operator co_await(const AsyncOperation& op) { return {op}; }

}  // namespace engine
