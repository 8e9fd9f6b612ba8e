/*
 * Shows the player's hit points, stamina and force-sneak countdown on bars held by weak reference,
 * so a bar that is unset or already destroyed is skipped. Hit points are written straight to the
 * front bar, and LateUpdate then moves the bar behind it towards that fill frame by frame. Stamina
 * and the countdown run as tweens instead.
 */
#include "game/actors/GamePlayerHealthy.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/core/StringEx.h"

namespace tolvek {

void GamePlayerHealthy::UpdateNormalHP(float percent, int64_t currentHp) {
  if (engine::ui::Image* hp = _imgNormalHP.Get()) hp->FillAmount = percent;
  if (engine::ui::Text* text = _textHp.Get()) text->SetText(std::to_string(currentHp));
}

void GamePlayerHealthy::UpdatePhysicalStrength(float percent, bool isNormal) {
  engine::ui::Image* bar = _imgPhysicalStrength.Get();
  if (!bar) return;
  // Ends the tween of an earlier call first; two at once would both write the fill.
  engine::Tween::KillByTarget(bar);
  engine::ui::UiTweens::FillAmount(*bar, percent, 0.3f);
  bar->SetColor(StringEx::ToColor(isNormal ? C_COLOR_NORMAL : C_COLOR_FORCE_SNEAKING));
}

void GamePlayerHealthy::OpenForceSneakingTime(float cd) {
  engine::ui::Image* bar = _imgForceSneakingTime.Get();
  if (!bar) return;
  if (engine::Transform* parent = bar->GetTransform().Parent()) parent->GetGameObject().SetActive(true);
  // Must come before the reset: an older countdown left running would keep lowering the fill and
  // hide the bar at its own, earlier end.
  engine::Tween::KillByTarget(bar);
  bar->FillAmount = 1.f;
  engine::Weak<GamePlayerHealthy> self(this);
  engine::ui::UiTweens::FillAmount(*bar, 0.f, cd).OnComplete([self] {
    if (GamePlayerHealthy* h = self.Get()) h->CloseForceSneakingTime();
  });
}

void GamePlayerHealthy::CloseForceSneakingTime() {
  engine::ui::Image* bar = _imgForceSneakingTime.Get();
  if (!bar) return;
  if (engine::Transform* parent = bar->GetTransform().Parent()) parent->GetGameObject().SetActive(false);
}

void GamePlayerHealthy::LateUpdate() {
  GameHealthy::LateUpdate();
  engine::ui::Image* cache = _imgHpCache.Get();
  engine::ui::Image* hp = _imgNormalHP.Get();
  if (cache && hp && cache->FillAmount != hp->FillAmount) {
    // Covers a share of the remaining gap per frame, upwards as well as down: at 0.02 s a frame
    // the share is 0.04, so a gap of 0.5 shrinks by 0.02.
    cache->FillAmount = engine::math::Lerp(cache->FillAmount, hp->FillAmount, 2.f * engine::Time::DeltaTime());
  }
}

}  // namespace tolvek
