/*
 * Turns pointer events into hover and press counts, derives one state from them and tints the
 * target graphic to match. The pointer handlers only count; Update reads the counts each time it
 * runs and moves the tint on. Clicks take a separate path that checks interactability at the
 * moment they arrive.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

bool Button::IsInteractable() const { return Interactable && CanvasGroup::InteractionAllowed(GetGameObject()); }

Button::State Button::CurrentState() const {
  // The order is the priority: disabled hides a press, and a press hides hovering.
  if (!IsInteractable()) return State::Disabled;
  if (_pressing > 0) return State::Pressed;
  if (_hovering > 0) return State::Highlighted;
  return State::Normal;
}

engine::Color Button::StateColor(State s) const {
  engine::Color c = Colors.Normal;
  switch (s) {
    case State::Normal:
      c = Colors.Normal;
      break;
    case State::Highlighted:
      c = Colors.Highlighted;
      break;
    case State::Pressed:
      c = Colors.Pressed;
      break;
    case State::Disabled:
      c = Colors.Disabled;
      break;
  }
  float m = Colors.ColorMultiplier;
  // The multiplier scales alpha too: 0.5 alpha with a multiplier of 0.5 gives 0.25.
  return {c.r * m, c.g * m, c.b * m, c.a * m};
}

void Button::ApplyTint(bool instant, float dt) {
  Graphic* target = TargetGraphic.Get();
  if (TransitionMode != Transition::ColorTint || !target) return;
  engine::Color want = StateColor(CurrentState());
  if (instant || Colors.FadeDuration <= 0.f) {
    target->Tint = want;
    return;
  }
  // A fixed step per second toward the target: a full change takes FadeDuration.
  float step = dt / Colors.FadeDuration;
  // Each channel moves on its own. With FadeDuration 0.1 and dt 0.02 the step is 0.2, so 1 to 0.78
  // takes two updates.
  engine::Color& t = target->Tint;
  t = {math::MoveTowards(t.r, want.r, step), math::MoveTowards(t.g, want.g, step), math::MoveTowards(t.b, want.b, step),
       math::MoveTowards(t.a, want.a, step)};
}

void Button::Awake() {
  if (!TargetGraphic) TargetGraphic = GetGameObject().GetComponent<Graphic>();
  ApplyTint(true, 0.f);
}

void Button::Update() { ApplyTint(false, Time::UnscaledDeltaTime()); }

void Button::OnDisable() {
  _hovering = 0;
  _pressing = 0;
  Graphic* target = TargetGraphic.Get();
  // Uses Normal directly, because CurrentState could still report Disabled here.
  if (target && TransitionMode == Transition::ColorTint) target->Tint = StateColor(State::Normal);
}

void Button::OnPointerEnter(PointerEventData&) { ++_hovering; }
// OnDisable zeroes the counts while a pointer may still be over the button, so a later exit must
// not take them below zero.
void Button::OnPointerExit(PointerEventData&) { _hovering = _hovering > 0 ? _hovering - 1 : 0; }
void Button::OnPointerDown(PointerEventData&) { ++_pressing; }
void Button::OnPointerUp(PointerEventData&) { _pressing = _pressing > 0 ? _pressing - 1 : 0; }

void Button::OnPointerClick(PointerEventData&) {
  if (!IsInteractable() || !IsActiveAndEnabled()) return;
  OnClick.Invoke();
}

}  // namespace engine::ui
