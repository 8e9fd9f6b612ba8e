#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "engine/ui/Canvas.h"
#include "game/core/EventParams.h"
#include "game/core/Singleton.h"
#include "game/core/TPAtlas.h"

namespace engine {
class Asset;
class Material;
class Transform;
}  // namespace engine

namespace tolvek {

class GameTransition;
class GameplayUICtl;
class GameplayJoystick;
class Main;

// What the level scenes reach outside themselves through: the main scene's interface objects, the assets loaded
// once at start-up, the display lookups, the coin bursts that pay rewards, the level switch (with its optional
// level-entry advert) and the flags that carry a decision from one map to the next.
class Context : public Singleton<Context> {
 public:
  static constexpr int C_COIN_COUNT = 8;
  static constexpr int C_AD_WAIT_CHECKS = 10;  // one-second checks at most before a level switch stops waiting
  static constexpr const char* C_AD_OPEN_NEW_LEVEL = "AD_OPEN_NEW_LEVEL";

  std::shared_ptr<const engine::Material> UIGrayMaterial;
  std::shared_ptr<const engine::Material> UIColorMaterial;
  engine::Weak<GameplayJoystick> UIJoystick;
  engine::Weak<engine::GameObject> UIGameplay;
  engine::Weak<engine::GameObject> UIGameNextSkillList;
  engine::Weak<GameTransition> UIGameTransition;
  std::string MonsterMark;  // template keys, set once loaded; empty when the load failed
  std::string MonsterHealthy;
  std::string Coin;
  engine::Weak<engine::GameObject> UILoadingNode;
  engine::Weak<engine::GameObject> BossCam;
  TPAtlas UIAtlas;
  engine::Weak<engine::ui::Canvas> RootCanvas;
  bool PlayNewLevelAudio = false;
  bool IsRestart = false;
  bool IsResuscitate = false;
  float SkillCommonCD = 0.f;

  // Takes the main scene's interface references (start-up step 2, before Load).
  void TakeReferences(const Main& main);
  // Loads the shared assets one after another, then registers the bus handlers.
  engine::Task Load();
  void RegisterEvents();
  void OnLoadNextLevel(const EventParams& payload);
  void OnAdCompleted(const EventParams& payload);
  // Replaces the level scenes with those of the player's current sub-level; see the .cpp for the steps.
  engine::Task LoadNextLevel(bool isCheckAd);
  // Starts LoadNextLevel on Main, which outlives the map being replaced.
  void StartLoadNextLevel(bool isCheckAd);
  void PlayBGM();
  // The HUD component on UIGameplay, or null.
  GameplayUICtl* Hud() const;

  // The template keys of display models, or null when none was loaded under "p_monster_{id}_display" /
  // "p_prop_chest_{id}".
  const engine::Asset* GetMonsterDipslay(int id) const;
  const engine::Asset* GetLevelPropDisplay(int id) const;
  engine::Transform* GetHPCanvas() const;
  template <class T>
  T* FindHealthyBar(bool includeInactive) const {
    engine::ui::Canvas* root = RootCanvas.Get();
    return root ? root->GetGameObject().GetComponentInChildren<T>(includeInactive) : nullptr;
  }

  // Bursts `gain` gold into coins that fly from `dropper` to `picker`. The gain is credited exactly once: when the
  // last coin lands, or when the burst is cut (a coin destroyed before it was picked, as when its map unloads).
  void EmissionCoins(engine::Transform& picker, engine::Transform& dropper, int64_t gain);
  // The run is over: skills, fight attributes and the skill list start again.
  void ResetPlayer();

  bool IsWaitingForEnterLevelAd() const { return _isOpenAdForEnterLevel; }
  bool HasShownEnterLevelAd() const { return _isShowAdForEnterLevel; }
  size_t MonsterDisplayCount() const { return _monsterDisplays.size(); }
  size_t LevelPropDisplayCount() const { return _levelPropDisplays.size(); }
  // Forgets every reference and flag (a new engine: tests, a new run of the app in one process).
  void Clear();

 private:
  friend class Singleton<Context>;
  Context() = default;

  bool _isOpenAdForEnterLevel = false;
  bool _isShowAdForEnterLevel = false;
  std::set<std::string, std::less<>> _monsterDisplays;
  std::set<std::string, std::less<>> _levelPropDisplays;
};

}  // namespace tolvek
