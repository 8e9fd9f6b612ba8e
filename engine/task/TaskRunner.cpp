/*
 * Runs coroutines as tasks that pause and continue across frames. BeginWait records the innermost
 * suspended coroutine and its wait in the TaskState shared by the whole chain; Resume and
 * ResumeEndOfFrame test that wait with Ready and let Step continue the coroutine. Finished tasks
 * are marked done during a walk and erased by Compact after it, so indices hold while resumed code
 * starts or stops tasks.
 */
#include "engine/task/TaskRunner.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Frame times are float steps summed in double; a wait of exactly N frames must not slip a frame.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

void TaskHandle::Stop() {
  if (auto s = _state.lock(); s && !s->done && Engine::HasCurrent()) Engine::Current().Tasks().Stop(*s);
}

namespace detail {

void BeginWait(std::coroutine_handle<Task::promise_type> h, TaskWait wait) {
  TaskState* state = h.promise().state;
  assert(state && "engine::Task awaited outside a started task: start it with Component::StartTask");
  // The next Step resumes this coroutine directly; the tasks awaiting it continue through its
  // final awaiter when it ends.
  state->leaf = h;
  if (wait.kind == TaskWait::Kind::EndOfFrame && Engine::HasCurrent()) {
    // A wait begun during pass 4 stores 4, so Ready refuses it until pass 5. One begun between
    // passes, with the counter at 5, also stores 4 and is due in pass 5.
    state->endOfFramePass = Engine::Current().Tasks().EndOfFramePass();
  }
  state->wait = std::move(wait);
}

TaskWait MakeFrameWait(TaskWait::Kind kind) {
  TaskWait w;
  w.kind = kind;
  w.frame = Engine::Current().GetTime().frameCount;
  return w;
}

TaskWait MakeTimedWait(TaskWait::Kind kind, float seconds) {
  const auto& t = Engine::Current().GetTime();
  TaskWait w;
  w.kind = kind;
  w.frame = t.frameCount;
  // The end is fixed when the wait begins: 2.5 seconds requested at clock 10 end at 12.5.
  w.until = (kind == TaskWait::Kind::Seconds ? t.time : t.realTime) + static_cast<double>(seconds);
  return w;
}

}  // namespace detail

TaskRunner::~TaskRunner() { Clear(); }

TaskHandle TaskRunner::Start(Task task, ObjectId owner) {
  if (!task.Valid()) return {};
  auto state = std::make_shared<TaskState>();
  state->root = task.Release();
  // Must be set before the first resume: BeginWait reads the state through the promise, and nested
  // tasks copy it from their parent.
  state->root.promise().state = state.get();
  state->leaf = state->root;
  state->owner = owner;
  // Listed before its first part runs, so a StopOwnedBy called from that part finds it.
  _tasks.push_back(state);
  Step(state);
  return TaskHandle(state);
}

bool TaskRunner::Ready(const TaskState& s, bool endOfFrame) const {
  const TaskWait& w = s.wait;
  if (endOfFrame) return w.kind == TaskWait::Kind::EndOfFrame && s.endOfFramePass != _endOfFramePass;
  switch (w.kind) {
    case TaskWait::Kind::None:
      // Step clears the wait before resuming, so a coroutine that suspends without recording a new
      // one stays suspended.
      return false;
    case TaskWait::Kind::NextFrame:
      return _time.frameCount > w.frame;
    case TaskWait::Kind::Seconds:
      // The frame test makes even a zero-second wait last until a later frame. The epsilon lets a
      // clock at 12.499995 meet an end of 12.5.
      return _time.frameCount > w.frame && _time.time + kTimeEpsilon >= w.until;
    case TaskWait::Kind::SecondsRealtime:
      return _time.frameCount > w.frame && _time.realTime + kTimeEpsilon >= w.until;
    case TaskWait::Kind::EndOfFrame:
      return false;
    case TaskWait::Kind::Until:
      return w.predicate && w.predicate();
    case TaskWait::Kind::Operation:
      return (w.operation && w.operation->IsDone()) || (w.operationRef && w.operationRef->IsDone()) ||
             (!w.operation && !w.operationRef);
  }
  return false;
}

void TaskRunner::Step(const std::shared_ptr<TaskState>& s) {
  // Cleared before the resume, because the resumed code stores its next wait here.
  s->wait = {};
  s->running = true;
  auto leaf = s->leaf;
  leaf.resume();
  s->running = false;
  if (s->stopPending) {
    Finish(*s);
    return;
  }
  if (s->root.done()) {
    // An exception in a nested task is rethrown into the task awaiting it, so the root holds one
    // only if no task on the way caught it.
    if (auto err = s->root.promise().error) {
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& e) {
        Log::Error(std::string("task ended by an exception: ") + e.what());
      } catch (...) {
        Log::Error("task ended by an exception");
      }
    }
    Finish(*s);
  }
}

void TaskRunner::Finish(TaskState& s) {
  if (s.done) return;
  // Set before the frame is destroyed, so a destructor of a local that stops this same task
  // returns early.
  s.done = true;
  s.wait = {};
  // Destroying the root frame destroys every nested task it holds.
  if (s.root) s.root.destroy();
  s.root = {};
  s.leaf = {};
}

void TaskRunner::Resume() {
  // Tasks started during this walk ran their first part already; they wait for the next pass.
  const size_t count = _tasks.size();
  for (size_t i = 0; i < count && i < _tasks.size(); ++i) {
    // Copying the pointer keeps the state alive if the resumed code grows or clears the list.
    auto s = _tasks[i];
    if (s->done || s->running) continue;
    // An owner freed without its teardown (never woken, engine tear-down) must not be resumed into.
    if (s->owner && !Object::IsAlive(s->owner)) {
      Finish(*s);
      continue;
    }
    if (!Ready(*s, false)) continue;
    Step(s);
  }
  Compact();
}

void TaskRunner::ResumeEndOfFrame() {
  _inEndOfFrame = true;
  const size_t count = _tasks.size();
  for (size_t i = 0; i < count && i < _tasks.size(); ++i) {
    auto s = _tasks[i];
    if (s->done || s->running) continue;
    if (s->owner && !Object::IsAlive(s->owner)) {
      Finish(*s);
      continue;
    }
    if (!Ready(*s, true)) continue;
    Step(s);
  }
  _inEndOfFrame = false;
  ++_endOfFramePass;
  Compact();
}

void TaskRunner::Stop(TaskState& s) {
  if (s.done) return;
  if (s.running) {
    s.stopPending = true;  // its own code asked; the frame goes once the resume returns
    return;
  }
  Finish(s);
}

// Leaves the list entries in place, so it can be called from within a walk; a later Compact
// removes them.
void TaskRunner::StopOwnedBy(ObjectId owner) {
  for (size_t i = 0; i < _tasks.size(); ++i) {
    auto s = _tasks[i];
    if (s->owner == owner) Stop(*s);
  }
}

void TaskRunner::Clear() {
  // Stopping one task may start or stop others (destructors of its locals); walk by index.
  for (size_t i = 0; i < _tasks.size(); ++i) {
    auto s = _tasks[i];
    if (s->running) {
      // A frame cannot be destroyed while it executes. Step finishes it once the resume returns,
      // using the pointer its caller still holds.
      s->stopPending = true;
    } else {
      Finish(*s);
    }
  }
  _tasks.clear();
}

void TaskRunner::Compact() {
  _tasks.erase(std::remove_if(_tasks.begin(), _tasks.end(), [](auto& s) { return s->done; }), _tasks.end());
}

// Includes a task whose stop is pending, which TaskHandle::Running already reports as not running.
size_t TaskRunner::RunningCount() const {
  return std::count_if(_tasks.begin(), _tasks.end(), [](auto& s) { return !s->done; });
}

}  // namespace engine
