/*
 * Keeps one hook per start-up step, in an array indexed by the step's enum value, and turns either
 * kind of hook into a task the start-up sequence can await. SetTask and SetAction ask Has first
 * and then store through the Replace methods, which overwrite without asking. Run reads the same
 * slot, so a hook has to be in place before its step comes up.
 */
#include "game/core/StartupHooks.h"

#include <cassert>
#include <string>

#include "game/core/Log.h"

namespace tolvek {

namespace {
size_t Index(StartupStep step) {
  assert(step < StartupStep::Count && "StartupStep::Count names no step");
  return static_cast<size_t>(step);
}

// Main is held by reference, so it must outlive this task.
engine::Task RunAction(StartupHooks::ActionHook action, Main& main) {
  action(main);
  co_return;
}
}  // namespace

const char* StartupStepName(StartupStep step) {
  switch (step) {
    case StartupStep::InitAds:
      return "adverts";
    case StartupStep::LoadContext:
      return "game context";
    case StartupStep::LoadEffects:
      return "effects";
    case StartupStep::LoadAudio:
      return "audio";
    case StartupStep::LoadSkills:
      return "player skills";
    case StartupStep::InitPlayerAttr:
      return "player attributes";
    case StartupStep::InitSkillList:
      return "skill strip";
    case StartupStep::CheckBoostAttr:
      return "upgrade hint";
    case StartupStep::PlayBgm:
      return "music";
    case StartupStep::InitHud:
      return "HUD";
    case StartupStep::ShowTransition:
      return "iris";
    // Listed without a default case, so a compiler can warn when a new step has no name.
    case StartupStep::Count:
      break;
  }
  return "?";
}

namespace {
engine::Status Refuse(StartupStep step) {
  std::string message = std::string("StartupHooks: the ") + StartupStepName(step) +
                        " step already has a hook; each step takes one (use Replace to swap it on purpose)";
  // Logged first, because the move below may leave the message empty.
  Log::Error(message);
  return engine::Status::Failure(std::move(message));
}
}  // namespace

engine::Status StartupHooks::SetTask(StartupStep step, TaskHook hook) {
  if (Has(step)) return Refuse(step);
  ReplaceTask(step, std::move(hook));
  return engine::Status::Success();
}

engine::Status StartupHooks::SetAction(StartupStep step, ActionHook hook) {
  if (Has(step)) return Refuse(step);
  ReplaceAction(step, std::move(hook));
  return engine::Status::Success();
}

void StartupHooks::ReplaceTask(StartupStep step, TaskHook hook) {
  Hook& h = _hooks[Index(step)];
  h.task = std::move(hook);
  h.action = nullptr;
}

void StartupHooks::ReplaceAction(StartupStep step, ActionHook hook) {
  Hook& h = _hooks[Index(step)];
  h.action = std::move(hook);
  // Run looks at the task first: one left here would win and the new action would not run.
  h.task = nullptr;
}

bool StartupHooks::Has(StartupStep step) const {
  const Hook& h = _hooks[Index(step)];
  return h.task || h.action;
}

void StartupHooks::Clear() {
  _hooks = {};
  _subLevel = nullptr;
}

engine::Task StartupHooks::Run(StartupStep step, Main& main) const {
  const Hook& h = _hooks[Index(step)];
  if (h.task) return h.task(main);
  // The action is copied into the task's frame: the hook may be replaced while the task exists.
  if (h.action) return RunAction(h.action, main);
  return {};
}

std::optional<SubLevelScenes> StartupHooks::CurrentSubLevel() const {
  // No hook and a hook that finds no level both give nullopt; HasCurrentSubLevel tells them apart.
  if (!_subLevel) return std::nullopt;
  return _subLevel();
}

}  // namespace tolvek
