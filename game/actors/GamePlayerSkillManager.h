#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "game/core/Singleton.h"
#include "game/data/FightSkillData.h"
#include "game/data/GameSkillType.h"

namespace tolvek {

class GameSkill;

// The skills the player owns in the current run, at most one per kind, in order of first acquisition. Every pick
// is saved at once, so a run that ends in death or an app kill keeps the skills picked at its start and at shrines.
class GamePlayerSkillManager : public Singleton<GamePlayerSkillManager> {
 public:
  static constexpr std::array<GameSkillType, 6> SequenceSkillTypes = {
      GameSkillType::Backstab, GameSkillType::VilePoisons, GameSkillType::LightningStrike,
      GameSkillType::Dissever, GameSkillType::ClawAttack,  GameSkillType::Thriller};
  static constexpr std::array<GameSkillType, 2> ParallelSkillTypes = {GameSkillType::Shadowstep,
                                                                      GameSkillType::DeathMark};
  // What the selection screen may offer.
  const std::vector<GameSkillType> ValidSkillTypes = {
      GameSkillType::Backstab,  GameSkillType::Shadowstep, GameSkillType::VilePoisons, GameSkillType::LightningStrike,
      GameSkillType::DeathMark, GameSkillType::Dissever,   GameSkillType::ClawAttack,  GameSkillType::Thriller};

  // A new kind is kept as given; an owned kind goes up one level, but never past the highest level the table
  // configures (a level past it would have no value and the skill would stop working).
  void AddSkill(std::shared_ptr<GameSkill> skill);
  // 0 when not owned.
  int GetSkillLevel(GameSkillType type) const;
  // The configured Value at the owned level; 0 when not owned (or the level has no value).
  float GetBoostSkillValue(GameSkillType type) const;
  float AmbusDMGBoost() const { return GetBoostSkillValue(GameSkillType::AmbushDMGBoost); }
  float PhysicalStrengthBoost() const { return GetBoostSkillValue(GameSkillType::PhysicalStrengthBoost); }
  std::shared_ptr<GameSkill> FindSkill(GameSkillType type) const;
  static bool IsTriggerSkill(GameSkillType type);
  // Parallel kinds then sequence kinds, owned or not.
  static std::vector<GameSkillType> AllTriggerSkills();
  std::vector<std::shared_ptr<GameSkill>> GetSequeceSkills() const;
  std::vector<std::shared_ptr<GameSkill>> GetParallelSkills() const;
  std::vector<std::shared_ptr<GameSkill>> GetAllSkills() const;
  // The saved skills of an interrupted run, in list order. A kind the table lacks is logged and skipped; a level
  // outside 1 to the highest configured one is held to that range.
  void LoadFromCache(std::span<const FightSkillData> records);
  // A new run: no skills, and none saved.
  void Reset();
  // Writes the owned skills to the save store (every pick does this through GameplayBoostSkill).
  void Save() const;
  // Listens to GameplayBoostSkill so every pick is saved; once per run of the app (start-up does it).
  void RegisterEvents();

 private:
  friend class Singleton<GamePlayerSkillManager>;
  GamePlayerSkillManager() = default;

  std::vector<std::shared_ptr<GameSkill>> _skills;  // order of first acquisition
};

}  // namespace tolvek
