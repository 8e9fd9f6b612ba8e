/*
 * Switches the stealth indicator between its states in answer to gameplay events. Start sets up
 * the endless ring and pulse animations and registers the handlers, which then only show, hide or
 * relabel the images. StopCountdown is the common reset: it kills the countdown tween and clears
 * the dial, the text and the ring, so handlers call it before they set up a new state. The
 * countdown tween itself switches to the sneaking look when it reaches zero.
 */
#include "game/actors/GameFightPose.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/level/Context.h"

namespace tolvek {

namespace {
// Grows the image to 1.8 while fading it out over the same 1.5 seconds, forever. Both tweens need
// the same delay and length to stay in step.
void Pulse(engine::ui::Image* img, float delay) {
  if (!img) return;
  engine::Tween::Scale(img->GetTransform(), 1.8f, 1.5f).SetLoops(-1).SetDelay(delay);
  engine::ui::UiTweens::Fade(*img, 0.f, 1.5f).SetLoops(-1).SetDelay(delay);
}

void SetShown(engine::ui::Image* img, bool shown) {
  if (img) img->GetGameObject().SetActive(shown);
}
}  // namespace

void GameFightPose::Start() {
  if (engine::ui::Image* circle = _imgCircle.Get()) {
    engine::Tween::LocalRotate(circle->GetTransform(), {0.f, 0.f, 360.f}, 2.5f)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1);
  }
  Pulse(_imgEff1.Get(), 0.f);
  // Starts half a second after the first, so the two pulses are staggered.
  Pulse(_imgEff2.Get(), 0.5f);
  On(GameEvent::GameplayOpenSneaking, [this](const EventParams& p) {
    const float* sec = p.Get<float>();
    StopCountdown();
    // An event without a duration counts down from 3 seconds.
    StartCountdown(sec ? *sec : 3.f);
  });
  On(GameEvent::GameplayCloseSneaking, [this](const EventParams&) { StopCountdown(); });
  On(GameEvent::GameplayOpenFightPose, [this](const EventParams&) {
    StopCountdown();
    ShowFightPose();
  });
  On(GameEvent::GameplayCloseFightPose, [this](const EventParams& p) {
    const bool* sneaking = p.Get<bool>();
    // Without a true payload the icon and ring stay as they are and only the pulses go.
    if (sneaking && *sneaking) {
      SetRing(true);
      SetIcon(C_ICON_SNEAKING);
    }
    HideFightPose();
  });
  On(GameEvent::GameplayImmediatelySneaking, [this](const EventParams&) {
    // Must come before SetRing(true), because it hides the ring.
    StopCountdown();
    HideFightPose();
    SetIcon(C_ICON_SNEAKING);
    SetRing(true);
    SetText("");
  });
  HideFightPose();
}

void GameFightPose::ShowFightPose() {
  SetIcon(C_ICON_FIGHTING);
  SetShown(_imgEff1.Get(), true);
  SetShown(_imgEff2.Get(), true);
  _isFighting = true;
}

void GameFightPose::HideFightPose() {
  SetShown(_imgEff1.Get(), false);
  SetShown(_imgEff2.Get(), false);
  _isFighting = false;
}

// Does not stop a countdown already running; the caller does that first with StopCountdown.
void GameFightPose::StartCountdown(float sec) {
  engine::ui::Image* cd = _imgCD.Get();
  if (cd) cd->FillAmount = 1.f;
  SetText(std::to_string(static_cast<int>(std::ceil(sec))));
  engine::Weak<GameFightPose> self(this);
  _countdownTween = engine::Tween::Value<float>(
                        this, 1.f, 0.f,
                        [self, sec](float v) {
                          GameFightPose* pose = self.Get();
                          if (!pose) return;
                          if (engine::ui::Image* img = pose->_imgCD.Get()) img->FillAmount = v;
                          // Rounds up, so of 3 seconds the label shows 2 at the halfway point (1.5
                          // left) and reaches 0 only at the very end.
                          int left = static_cast<int>(std::ceil(sec * v));
                          if (left <= 0) {
                            pose->SetIcon(C_ICON_SNEAKING);
                            pose->SetRing(true);
                            pose->SetText("");
                          } else {
                            pose->SetText(std::to_string(left));
                          }
                        },
                        sec)
                        .SetEase(engine::Ease::Linear)
                        .SetTarget(&GetGameObject());
}

void GameFightPose::StopCountdown() {
  if (_countdownTween.IsActive()) _countdownTween.Kill();
  _countdownTween = {};
  if (engine::ui::Image* cd = _imgCD.Get()) cd->FillAmount = 0.f;
  SetText("");
  SetRing(false);
}

void GameFightPose::SetIcon(const char* name) {
  engine::ui::Image* icon = _imgIcon.Get();
  if (!icon) return;
  // A name missing from the atlas leaves the previous icon in place.
  if (engine::ui::SpritePtr sprite = Context::Instance().UIAtlas.GetSprite(name)) icon->SetSprite(std::move(sprite));
}

void GameFightPose::SetRing(bool shown) { SetShown(_imgCircle.Get(), shown); }

void GameFightPose::SetText(const std::string& text) {
  if (engine::ui::Text* t = _textCountdown.Get()) t->SetText(text);
}

}  // namespace tolvek
