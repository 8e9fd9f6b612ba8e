/*
 * Keeps a health bar on screen over its target and animates its parts. UpdateHP sets the fill at
 * once, while LateUpdate moves the bar and lets the cache fill trail behind. Awake hides the mark
 * and the countdown until ShowMark and OpenStunnedTime bring them up. Each reference is weak and
 * tested at use, so a missing image only drops its own part.
 */
#include "game/monsters/GameMonsterHealthy.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/model/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"

namespace tolvek {

namespace {
// Gives the object to switch on and off: the image's parent, or the image itself where it has
// none. Null in gives null out.
engine::GameObject* CountdownWidget(engine::ui::Image* img) {
  if (!img) return nullptr;
  engine::Transform* parent = img->GetTransform().Parent();
  return parent ? &parent->GetGameObject() : &img->GetGameObject();
}
}  // namespace

void GameMonsterHealthy::Awake() {
  if (engine::ui::Image* mark = _imgMark.Get()) mark->GetGameObject().SetActive(false);
  if (engine::GameObject* w = CountdownWidget(_imgStunnedTime.Get())) w->SetActive(false);
}

void GameMonsterHealthy::LateUpdate() {
  // As the base bar follows its target, with the main camera looked up once rather than every frame.
  if (engine::GameObject* target = Target.Get()) {
    engine::Camera* camera = _camera.Get();
    if (!camera) _camera = camera = engine::Camera::Main();
    if (camera) {
      engine::Vec3 screen = camera->WorldToScreenPoint(target->GetTransform().Position());
      GetTransform().SetPosition({screen.x + Offset.x, screen.y + Offset.y, Offset.z});
    }
  }
  engine::ui::Image* hp = _imgHp.Get();
  engine::ui::Image* cache = _imgHpCache.Get();
  if (hp && cache && cache->FillAmount != hp->FillAmount) {
    // Closes a share of the gap each frame: a 0.02 s frame gives t = 0.04, so a gap of 0.5 shrinks
    // by 0.02. The cap at 1 keeps a frame longer than 0.5 s from overshooting.
    float t = std::min(1.f, 2.f * engine::Time::DeltaTime());
    cache->FillAmount += (hp->FillAmount - cache->FillAmount) * t;
  }
}

void GameMonsterHealthy::UpdateHP(float percent) {
  if (engine::ui::Image* hp = _imgHp.Get()) hp->FillAmount = percent;
}

void GameMonsterHealthy::ShowMark() {
  if (engine::ui::Image* mark = _imgMark.Get()) mark->GetGameObject().SetActive(true);
}

void GameMonsterHealthy::OpenStunnedTime(float cd) {
  engine::ui::Image* img = _imgStunnedTime.Get();
  if (!img) return;
  if (engine::GameObject* w = CountdownWidget(img)) w->SetActive(true);
  // A countdown still running would go on writing the fill and close the widget at its own,
  // earlier end.
  _stunTween.Kill();
  img->FillAmount = 1.f;
  engine::Weak<GameMonsterHealthy> self(this);
  _stunTween = engine::ui::UiTweens::FillAmount(*img, 0.f, cd).OnComplete([self] {
    if (GameMonsterHealthy* h = self.Get()) h->CloseStunnedTime();
  });
}

void GameMonsterHealthy::CloseStunnedTime() {
  if (engine::GameObject* w = CountdownWidget(_imgStunnedTime.Get())) w->SetActive(false);
}

}  // namespace tolvek
