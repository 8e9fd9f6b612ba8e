#pragma once

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "game/core/Singleton.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace tolvek {

class Timer;

// Spawns the game's visual effects by name. The templates labelled "effect" load once at start-up, keyed by their
// root object's name; the four most frequent effects get one reusable instance each (parked, inactive, under
// "Preload Effects"), every other effect is instantiated per call.
//
// Everything kept past a call is a handle: a reusable instance that died with an object it was parented to is
// made again the next time it is asked for.
class GameEffectManager : public Singleton<GameEffectManager> {
 public:
  static constexpr const char* C_EFFECT_LABEL = "effect";
  static constexpr const char* C_PRELOAD_PARENT = "Preload Effects";

  // The effect names the game's code asks for (buff and skill effects come from the configuration).
  static constexpr const char* P_TARGET_DEATH = "p_target_death";
  static constexpr const char* P_STUNNED = "p_stunned";
  static constexpr const char* P_KILL_TARGET = "p_kill_target";
  static constexpr const char* P_AMBUSH = "p_ambush";
  static constexpr const char* P_RESUSCITATE = "p_resuscitate";
  static constexpr const char* P_BACKSTAB = "p_backstab";
  static constexpr const char* P_LIGHTNING_STRIKE = "p_lightning_strike";
  static constexpr const char* P_BLOOD = "p_blood";
  static constexpr const char* P_DASH = "p_dash";
  static constexpr const char* P_FIREBALL_EXPLOSION = "p_fireball_explosion";
  static const std::vector<std::string>& CodeEffectNames();

  engine::Task Load();
  engine::Task Preload();

  // Shows the effect at `pos`: local to `parent` when one is given, else in the world. Null (logged once per name)
  // when no effect of that name was loaded; null and silent for an empty name.
  engine::GameObject* ShowEffect(const std::string& name, engine::Vec3 pos, engine::Transform* parent = nullptr);
  // The same, and with `delayToDestroy` > 0 the effect goes that many seconds of game time later: a reusable one
  // is parked back under "Preload Effects" at once (it stays where it was shown when the parent moves) and hidden
  // then, its earlier hide timer replaced; any other is destroyed.
  engine::GameObject* ShowEffect(const std::string& name, engine::Vec3 pos, float delayToDestroy,
                                 engine::Transform* parent = nullptr);

  bool HasEffect(const std::string& name) const { return _skillGos.count(name) > 0; }
  // Every loaded effect name, in name order.
  std::vector<std::string> EffectNames() const;
  // The template key an effect name loads from, or empty.
  std::string TemplateKey(const std::string& name) const;
  const std::array<std::string, 4>& PreloadEffectNames() const { return _preloadEffectNames; }
  // The reusable instance of a preloaded name, or null.
  engine::GameObject* PreloadedInstance(const std::string& name) const;
  engine::GameObject* DefaultParent() const;
  // Forgets the templates, instances and timers (a fresh engine in tests; the objects belong to the old engine).
  void Clear();

 private:
  friend class Singleton<GameEffectManager>;
  GameEffectManager() = default;

  engine::GameObject* ShowEffectCore(const std::string& name, engine::Vec3 pos, engine::Transform* parent,
                                     bool& reusable);
  engine::Transform& EnsureDefaultParent();
  engine::GameObject* MakePreloaded(const std::string& name);

  std::map<std::string, std::string> _skillGos;  // effect name → template key
  std::array<std::string, 4> _preloadEffectNames{"p_backstab", "p_ambush", "p_kill_target", "p_lightning_strike"};
  std::map<std::string, engine::Weak<engine::GameObject>> _preloadEffects;
  engine::Weak<engine::GameObject> _defaltEffectParent;
  std::map<std::string, std::shared_ptr<Timer>> _timers;
  std::set<std::string> _reported;  // unknown names already logged
};

}  // namespace tolvek
