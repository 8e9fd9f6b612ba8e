#pragma once

#include <memory>
#include <vector>

#include "engine/core/Time.h"
#include "engine/task/Task.h"

namespace engine {

class Component;

// Owns every started task and resumes each at the frame stage its wait belongs to: Resume at the task stage (after
// Update, after loads completed), ResumeEndOfFrame after destroyed objects are gone.
class TaskRunner {
 public:
  explicit TaskRunner(const Time::State& time) : _time(time) {}
  ~TaskRunner();
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  // Runs the task at once up to its first wait. `owner` ends it when destroyed or deactivated (see StopOwnedBy).
  TaskHandle Start(Task task, ObjectId owner);
  void Resume();
  void ResumeEndOfFrame();
  void StopOwnedBy(ObjectId owner);
  void Stop(TaskState& state);
  void Clear();

  size_t RunningCount() const;
  const Time::State& GetTime() const { return _time; }
  // The end-of-frame pass an end-of-frame wait begun now must not resume in: the running one, if any.
  int EndOfFramePass() const { return _inEndOfFrame ? _endOfFramePass : _endOfFramePass - 1; }

 private:
  bool Ready(const TaskState& s, bool endOfFrame) const;
  void Step(const std::shared_ptr<TaskState>& s);
  void Finish(TaskState& s);
  void Compact();

  const Time::State& _time;
  std::vector<std::shared_ptr<TaskState>> _tasks;  // start order
  int _endOfFramePass = 0;
  bool _inEndOfFrame = false;
};

}  // namespace engine
