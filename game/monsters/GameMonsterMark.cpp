#include "game/monsters/GameMonsterMark.h"

#include "engine/core/GameObject.h"
#include "engine/render/model/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace tolvek {

void GameMonsterMark::Start() {
  if (engine::ui::Image* img = _display.Get()) img->GetTransform().SetLocalScale(engine::Vec3::Zero());
}

void GameMonsterMark::LateUpdate() {
  engine::Transform* target = Target.Get();
  if (!target) return;
  // Looked up once: finding the main camera walks every camera of every scene.
  engine::Camera* camera = _camera.Get();
  if (!camera) _camera = camera = engine::Camera::Main();
  if (!camera) return;
  engine::Vec3 screen = camera->WorldToScreenPoint(target->Position());
  GetTransform().SetPosition({screen.x + Offset.x, screen.y + Offset.y, Offset.z});
}

void GameMonsterMark::Show(const engine::ui::SpritePtr& sprite, std::function<void()> onCompleted) {
  engine::ui::Image* img = _display.Get();
  if (!img) return;
  // A monster shows the exclamation every frame it sees the player: restarting the pop each time would hold the
  // mark at nothing. A repeat of a show that stays lets its pop run; one that is to go away starts anew.
  if (!onCompleted && !_leaving && img->GetSprite() == sprite && sprite) return;
  _leaving = onCompleted != nullptr;
  img->SetSprite(sprite);
  img->SetNativeSize();
  ShowByAnimation(std::move(onCompleted));
}

void GameMonsterMark::ShowBang() { Show(_sprBang, nullptr); }

void GameMonsterMark::ShowQuestion() {
  engine::Weak<GameMonsterMark> self(this);
  Show(_sprQuestion, [self] {
    if (GameMonsterMark* m = self.Get()) m->HideByAnimation();
  });
}

void GameMonsterMark::ShowEye() { Show(_sprEye, nullptr); }

void GameMonsterMark::ShowByAnimation(std::function<void()> onCompleted) {
  engine::ui::Image* img = _display.Get();
  if (!img) return;
  StopAnimation();
  engine::Transform& t = img->GetTransform();
  t.SetLocalScale(engine::Vec3::Zero());
  auto tween = engine::Tween::Scale(t, 1.f, 0.3f).SetEase(engine::Ease::InBack);
  if (onCompleted) tween.OnComplete(std::move(onCompleted));
}

void GameMonsterMark::HideByAnimation() {
  engine::ui::Image* img = _display.Get();
  if (!img) return;
  StopAnimation();
  _leaving = true;
  engine::Tween::Scale(img->GetTransform(), 0.f, 0.3f).SetDelay(3.f);
}

void GameMonsterMark::HideMark() {
  engine::ui::Image* img = _display.Get();
  if (!img) return;
  StopAnimation();
  _leaving = false;
  img->SetSprite(nullptr);
  img->GetTransform().SetLocalScale(engine::Vec3::Zero());
}

void GameMonsterMark::StopAnimation() {
  if (engine::ui::Image* img = _display.Get()) engine::Tween::KillByTarget(&img->GetTransform());
}

engine::ui::SpritePtr GameMonsterMark::Shown() const {
  engine::ui::Image* img = _display.Get();
  return img ? img->GetSprite() : nullptr;
}

}  // namespace tolvek
