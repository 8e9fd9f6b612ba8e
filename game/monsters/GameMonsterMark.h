#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Camera;
}
namespace engine::ui {
class Image;
}

namespace tolvek {

// The alert mark over a monster: exclamation, question (which shrinks away 3 s after popping) or eye, each popping
// from nothing in 0.3 s. The latest show wins and cancels a pending shrink; showing again the mark that is up
// leaves its pop running.
class GameMonsterMark : public engine::Component {
 public:
  engine::ui::SpritePtr _sprBang;
  engine::ui::SpritePtr _sprQuestion;
  engine::ui::SpritePtr _sprEye;
  engine::Weak<engine::ui::Image> _display;
  engine::Weak<engine::Transform> Target;
  engine::Vec3 Offset{0.f, 130.f, 0.f};

  void Start() override;
  void LateUpdate() override;

  void ShowBang();
  void ShowQuestion();
  void ShowEye();
  void HideMark();
  void ShowByAnimation(std::function<void()> onCompleted);
  void HideByAnimation();
  void StopAnimation();

  // The sprite showing now (null when hidden by HideMark).
  engine::ui::SpritePtr Shown() const;

 private:
  void Show(const engine::ui::SpritePtr& sprite, std::function<void()> onCompleted);
  engine::Weak<engine::Camera> _camera;
  bool _leaving = false;  // the sprite shown is to shrink away (a question mark, or HideByAnimation)
};

}  // namespace tolvek
