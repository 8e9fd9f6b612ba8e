/*
 * Keeps the list of owned skills and carries it to and from the save store. AddSkill appends a new
 * kind or raises the owned one, and lookups of an owned kind go through FindSkill, a linear
 * search. Changes stay in memory until Save runs, which RegisterEvents ties to the
 * GameplayBoostSkill event. LoadFromCache rebuilds the list from saved records, and Reset empties
 * both the list and the store.
 */
#include "game/actors/GamePlayerSkillManager.h"

#include <algorithm>
#include <exception>
#include <string>

#include "game/actors/GameSkill.h"
#include "game/core/EventManager.h"
#include "game/core/Log.h"
#include "game/data/DataCtl.h"

namespace tolvek {

// For an owned kind only the Type of the argument counts: its own level is dropped and the owned
// object goes up by one. With a highest level of 5, an owned level 2 becomes 3 and an owned 5
// stays 5.
void GamePlayerSkillManager::AddSkill(std::shared_ptr<GameSkill> skill) {
  if (!skill) return;
  if (std::shared_ptr<GameSkill> owned = FindSkill(skill->Type)) {
    int32_t max = owned->MaxLevel();
    if (owned->Level < max) {
      ++owned->Level;
    } else {
      Log::Info("GamePlayerSkillManager: skill " + std::to_string(static_cast<int32_t>(owned->Type)) +
                " is at its highest level " + std::to_string(owned->Level));
    }
    return;
  }
  _skills.push_back(std::move(skill));
}

int GamePlayerSkillManager::GetSkillLevel(GameSkillType type) const {
  std::shared_ptr<GameSkill> s = FindSkill(type);
  return s ? s->Level : 0;
}

float GamePlayerSkillManager::GetBoostSkillValue(GameSkillType type) const {
  std::shared_ptr<GameSkill> s = FindSkill(type);
  const LevelSkillValue* v = s ? s->GetValue() : nullptr;
  return v ? v->Value : 0.f;
}

std::shared_ptr<GameSkill> GamePlayerSkillManager::FindSkill(GameSkillType type) const {
  for (const auto& s : _skills) {
    // Entries are never null, since both places that append check first; keep that rule, because
    // Type is read here without a test.
    if (s->Type == type) return s;
  }
  return nullptr;
}

bool GamePlayerSkillManager::IsTriggerSkill(GameSkillType type) {
  return std::find(SequenceSkillTypes.begin(), SequenceSkillTypes.end(), type) != SequenceSkillTypes.end() ||
         std::find(ParallelSkillTypes.begin(), ParallelSkillTypes.end(), type) != ParallelSkillTypes.end();
}

std::vector<GameSkillType> GamePlayerSkillManager::AllTriggerSkills() {
  std::vector<GameSkillType> out(ParallelSkillTypes.begin(), ParallelSkillTypes.end());
  out.insert(out.end(), SequenceSkillTypes.begin(), SequenceSkillTypes.end());
  return out;
}

// The order comes from SequenceSkillTypes, not from acquisition: owning Dissever first and
// Backstab later still gives Backstab, then Dissever.
std::vector<std::shared_ptr<GameSkill>> GamePlayerSkillManager::GetSequeceSkills() const {
  std::vector<std::shared_ptr<GameSkill>> out;
  for (GameSkillType t : SequenceSkillTypes) {
    if (auto s = FindSkill(t)) out.push_back(s);
  }
  return out;
}

std::vector<std::shared_ptr<GameSkill>> GamePlayerSkillManager::GetParallelSkills() const {
  std::vector<std::shared_ptr<GameSkill>> out;
  for (GameSkillType t : ParallelSkillTypes) {
    if (auto s = FindSkill(t)) out.push_back(s);
  }
  return out;
}

// The vector is a copy, so a caller can loop over it while skills are added, but the skill objects
// in it are shared.
std::vector<std::shared_ptr<GameSkill>> GamePlayerSkillManager::GetAllSkills() const { return _skills; }

void GamePlayerSkillManager::LoadFromCache(std::span<const FightSkillData> records) {
  // The saved records are the run's skills: what an earlier game of the process held points into a configuration
  // that is gone.
  _skills.clear();
  for (const FightSkillData& record : records) {
    std::shared_ptr<GameSkill> skill = GameSkill::Create(record);
    if (!skill) continue;
    // At least 1, because a kind without values reports 0 and std::clamp needs an upper bound no
    // lower than its lower one.
    int32_t max = std::max(skill->MaxLevel(), 1);
    // With a highest level of 5, a saved 0 becomes 1 and a saved 9 becomes 5.
    int32_t level = std::clamp(skill->Level, 1, max);
    if (level != skill->Level) {
      Log::Error("GamePlayerSkillManager: saved skill " + std::to_string(static_cast<int32_t>(record.Type)) +
                 " at level " + std::to_string(record.Level) + " is outside 1 to " + std::to_string(max) +
                 "; taken as level " + std::to_string(level));
      skill->Level = level;
    }
    // Keeps one entry per kind; FindSkill returns the first match, so a second entry could never
    // be reached by kind.
    if (FindSkill(skill->Type)) {
      Log::Error("GamePlayerSkillManager: saved skill " + std::to_string(static_cast<int32_t>(record.Type)) +
                 " appears twice; the first record is kept");
      continue;
    }
    _skills.push_back(std::move(skill));
  }
}

void GamePlayerSkillManager::Reset() {
  _skills.clear();
  // A failing store is logged and not passed on; the list in memory is already empty by then.
  try {
    DataCtl::Instance().ClearFightSkillData();
  } catch (const std::exception& e) {
    Log::Error(std::string("GamePlayerSkillManager: clearing the saved skills failed: ") + e.what());
  }
}

void GamePlayerSkillManager::Save() const {
  std::vector<FightSkillData> records;
  records.reserve(_skills.size());
  for (const auto& s : _skills) records.push_back(s->AsFightSkillData());
  try {
    DataCtl::Instance().SaveFightSkills(records);
  } catch (const std::exception& e) {
    // The skills stay owned in memory; the next pick or level switch writes them again.
    Log::Error(std::string("GamePlayerSkillManager: saving the skills failed: ") + e.what());
  }
}

void GamePlayerSkillManager::RegisterEvents() {
  // Counted on the bus rather than flagged here: a test or a new engine may have cleared the bus.
  if (EventManager::ListenerCount(GameEvent::GameplayBoostSkill, this) > 0) return;
  // Registered under the same owner that ListenerCount looked up, so calling this again adds no
  // second listener.
  EventManager::AddListener(GameEvent::GameplayBoostSkill, this, [this](const EventParams&) { Save(); });
}

}  // namespace tolvek
