/*
 * Declares the component that displays the player's values. It adds no hit point or stamina
 * numbers of its own, only weak references to the images and the text, so callers push changes in
 * through the update methods. Fills are fractions, with 1 for a full bar.
 */
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/actors/GameHealthy.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace tolvek {

// The bars over the assassin's head: hit points (with a trailing bar behind), stamina (green, orange while
// force-sneaking) and the force-sneak time.
class GamePlayerHealthy : public GameHealthy {
 public:
  static constexpr const char* C_COLOR_NORMAL = "#62ff4d";
  static constexpr const char* C_COLOR_FORCE_SNEAKING = "#ff961a";

  void UpdateNormalHP(float percent, int64_t currentHp);
  void UpdatePhysicalStrength(float percent, bool isNormal);
  void OpenForceSneakingTime(float cd);
  // Also called by the countdown when it completes; it switches off the bar's parent object, not
  // the bar alone.
  void CloseForceSneakingTime();
  void LateUpdate() override;

  // These getters give null when the reference is unset or its object is gone, so check the result
  // before use.
  engine::ui::Image* NormalHP() const { return _imgNormalHP.Get(); }
  engine::ui::Image* HpCache() const { return _imgHpCache.Get(); }
  engine::ui::Image* PhysicalStrength() const { return _imgPhysicalStrength.Get(); }
  engine::ui::Image* ForceSneakingTime() const { return _imgForceSneakingTime.Get(); }
  engine::ui::Text* HpText() const { return _textHp.Get(); }

 private:
  friend void RegisterActorComponents();

  engine::Weak<engine::ui::Image> _imgNormalHP;
  engine::Weak<engine::ui::Image> _imgHpCache;
  engine::Weak<engine::ui::Image> _imgPhysicalStrength;
  engine::Weak<engine::ui::Image> _imgForceSneakingTime;
  engine::Weak<engine::ui::Text> _textHp;
};

}  // namespace tolvek
