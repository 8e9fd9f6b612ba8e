#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Status.h"
#include "engine/task/Task.h"
#include "game/core/Singleton.h"

namespace tolvek {

class Main;

// The points of the start-up sequence where subsystems built on top of the framework plug in. Main runs them in
// this order; an empty point is logged and passed, so the sequence runs end to end before every subsystem exists.
enum class StartupStep {
  InitAds,         // step 1, before the configuration loads: placements registered, advertising service started
  LoadContext,     // step 2: the context takes Main's interface references, then loads its shared assets
  LoadEffects,     // step 3
  LoadAudio,       // step 4
  LoadSkills,      // step 5, after the save data: the run's skills from the saved records
  InitPlayerAttr,  // step 5
  InitSkillList,   // step 5: the skill strip
  CheckBoostAttr,  // step 5: the HUD's upgrade hint
  PlayBgm,         // step 6, after the loading screen is hidden
  InitHud,         // step 6: fill and refresh the HUD
  ShowTransition,  // step 6: open the iris
  Count
};

const char* StartupStepName(StartupStep step);

// The map key and style number (1 to 4) of a sub-level: the scene pair SceneMaster loads.
struct SubLevelScenes {
  std::string MapAssetName;
  int MapStyle = 1;
};

// Filled by the subsystems (or the app that wires them) before the main scene starts. A hook may be a task, which
// the sequence runs to its end before it goes on, or a plain action. Hooks are kept for the whole run, so a task
// hook must not be a capturing lambda coroutine: its captures would die with the lambda it was made from; have it
// call a member or free function that returns the task.
class StartupHooks : public Singleton<StartupHooks> {
 public:
  using TaskHook = std::function<engine::Task(Main&)>;
  using ActionHook = std::function<void(Main&)>;
  // The current sub-level's scene pair, or nothing when there is none (no save or a position the table lacks).
  using SubLevelHook = std::function<std::optional<SubLevelScenes>()>;

  // One hook per step: plugging a second one into a step that has one is refused (logged, the first stays), so
  // two subsystems never silently fight over a step. Replace* swaps a hook on purpose (tests, hot reload).
  engine::Status SetTask(StartupStep step, TaskHook hook);
  engine::Status SetAction(StartupStep step, ActionHook hook);
  void ReplaceTask(StartupStep step, TaskHook hook);
  void ReplaceAction(StartupStep step, ActionHook hook);
  void SetCurrentSubLevel(SubLevelHook hook) { _subLevel = std::move(hook); }
  bool Has(StartupStep step) const;
  bool HasCurrentSubLevel() const { return static_cast<bool>(_subLevel); }
  // Removes every hook (tests; a fresh engine).
  void Clear();

  // The step's work as a task: the hook's task, an already finished one around an action, or an empty task when
  // nothing is plugged in (awaiting it does not suspend).
  engine::Task Run(StartupStep step, Main& main) const;
  std::optional<SubLevelScenes> CurrentSubLevel() const;

 private:
  friend class Singleton<StartupHooks>;
  StartupHooks() = default;

  struct Hook {
    TaskHook task;
    ActionHook action;
  };
  std::array<Hook, static_cast<size_t>(StartupStep::Count)> _hooks;
  SubLevelHook _subLevel;
};

}  // namespace tolvek
