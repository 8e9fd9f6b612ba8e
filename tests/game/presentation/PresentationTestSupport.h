/*
 * Gives presentation tests a scratch directory on disk and a way to run an engine task to its end.
 * TempContent owns its directory from construction to destruction. RunTask attaches the task to a
 * new component and steps the engine until the task ends or the frames run out.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/task/TaskRunner.h"

namespace tolvek::presentationtest {

// A content folder of one test.
class TempContent {
 public:
  // The process id keeps parallel test processes apart. Within one process, objects alive together
  // need different tags, because the constructor wipes the directory it names.
  explicit TempContent(const std::string& tag)
      : _dir(std::filesystem::temp_directory_path() /
             ("tolvek_presentation_" + tag + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
  }
  ~TempContent() { std::filesystem::remove_all(_dir); }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  void Write(const std::string& relative, std::string_view text) const {
    std::filesystem::create_directories((_dir / relative).parent_path());
    std::ofstream(_dir / relative, std::ios::binary) << text;
  }
  void CopyFromSource(const std::string& from, const std::string& to) const {
    std::filesystem::create_directories((_dir / to).parent_path());
    std::filesystem::copy_file(std::filesystem::path(TOLVEK_SOURCE_DIR) / from, _dir / to,
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::string Path() const { return _dir.string(); }

 private:
  std::filesystem::path _dir;
};

// A component to run tasks on, standing in for Main.
struct TaskHost : engine::Component {};

// Runs `task` on a fresh host until it ends; false when `limit` frames were not enough.
inline bool RunTask(engine::Engine& engine, engine::Task task, int limit = 120) {
  auto* host = engine::GameObject::Create("TaskHost")->AddComponent<TaskHost>();
  engine::TaskHandle handle = host->StartTask(std::move(task));
  // The result reads the handle and not the counter, so a task that ends during the 120th of 120
  // frames still counts as ended.
  for (int i = 0; i < limit && handle.Running(); ++i) engine.Frame();
  return !handle.Running();
}

}  // namespace tolvek::presentationtest
