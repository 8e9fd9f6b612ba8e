#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "game/core/SceneSingleton.h"

namespace tolvek {

class SqlManager;

// Where the game starts: the bootstrap component of the main scene. It hands the save database to the store, brings
// the subsystems up in a fixed order over several frames (LoadRes), enters the player's current sub-level and then
// saves every 5 seconds of game time. Its object outlives every level scene, so tasks that switch levels run on it.
//
// The interface references are objects of the main scene; the components on them (transition overlay, joystick,
// HUD, skill strip, boss camera) belong to the subsystems that read them through the startup hooks.
class Main : public SceneSingleton<Main> {
 public:
  static constexpr float C_SAVE_INTERVAL = 5.f;  // seconds of game time between periodic saves

  engine::Weak<engine::GameObject> LoadingNode;  // shown while the main scene opens; hidden once the level is in
  engine::Weak<engine::GameObject> UITransition;
  engine::Weak<engine::GameObject> Joystick;
  engine::Weak<engine::GameObject> UIGameplay;
  engine::Weak<engine::GameObject> UIGameNextSkillList;

  // The sequence's progress: 0 before it starts, 1 to 6 while that step runs, 7 once it has ended.
  enum class Stage { NotStarted = 0, Step1, Step2, Step3, Step4, Step5, Step6, Done };
  Stage LoadStage() const { return _stage; }
  bool IsLoaded() const { return _stage == Stage::Done; }
  // Periodic saves written so far.
  int SaveCount() const { return _saveCount; }

  engine::GameObject* BossCam() const { return _bossCam.Get(); }
  SqlManager* SqlDatabase() const { return _sqlManager.Get(); }

  void Start() override;

  engine::Task LoadRes();
  engine::Task SaveData();

 private:
  friend void RegisterCoreComponents();

  // A failure the game cannot go on from (no configuration, no save store): logged, and the app is asked to end.
  void Abort(const std::string& message);

  engine::Weak<engine::GameObject> _bossCam;  // active only during a boss introduction
  engine::Weak<SqlManager> _sqlManager;
  Stage _stage = Stage::NotStarted;
  int _saveCount = 0;
};

}  // namespace tolvek
