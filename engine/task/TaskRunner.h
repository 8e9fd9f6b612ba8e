#pragma once

namespace engine {

class Component;

// Resumes the running tasks of every component. (Being filled in: see engine/task.)
class TaskRunner {
 public:
  void Resume() {}
  void ResumeEndOfFrame() {}
  void StopOwnedBy(const Component*) {}
  void Clear() {}
};

}  // namespace engine
