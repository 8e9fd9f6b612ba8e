#pragma once

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/actors/GameHealthy.h"

namespace engine {
class Camera;
}
namespace engine::ui {
class Image;
}

namespace tolvek {

// The health bar over a monster: the fill, a trailing cache fill that catches up at 2 × frame time, the boss
// marker and a stun countdown that closes itself.
class GameMonsterHealthy : public GameHealthy {
 public:
  engine::Weak<engine::ui::Image> _imgHp;
  engine::Weak<engine::ui::Image> _imgHpCache;
  engine::Weak<engine::ui::Image> _imgMark;
  engine::Weak<engine::ui::Image> _imgStunnedTime;  // its parent is the countdown widget

  void Awake() override;
  void LateUpdate() override;

  void UpdateHP(float percent);
  void ShowMark();
  void OpenStunnedTime(float cd);
  void CloseStunnedTime();

 private:
  engine::Tween _stunTween;
  engine::Weak<engine::Camera> _camera;
};

}  // namespace tolvek
