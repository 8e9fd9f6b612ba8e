#include "game/actors/GameplayJoystick.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/KeyboardStick.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAssets.h"
#include "engine/ui/TouchService.h"

namespace tolvek {

namespace {
float CanvasScale(const engine::GameObject& go) {
  auto* rect = go.GetComponent<engine::ui::RectTransform>();
  engine::ui::Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
  float s = canvas ? canvas->ScaleFactor() : 1.f;
  return s > 0.f ? s : 1.f;
}
}  // namespace

void GameplayJoystick::Start() {
  // The stick's reach is half its base's width.
  if (engine::ui::RectTransform* bg = _ThumbBg.Get()) {
    float half = bg->Size().x * 0.5f;
    if (half > 0.f) _radius = half;
  }
  SetKnobIcon(_insideIcon);
}

void GameplayJoystick::Show() {
  auto* group = GetComponent<engine::ui::CanvasGroup>();
  if (!group) group = GetGameObject().AddComponent<engine::ui::CanvasGroup>();
  group->Alpha = 1.f;
}

void GameplayJoystick::Hide() {
  auto* group = GetComponent<engine::ui::CanvasGroup>();
  if (!group) group = GetGameObject().AddComponent<engine::ui::CanvasGroup>();
  group->Alpha = 0.f;
}

void GameplayJoystick::Hold(engine::Vec2 screen) {
  _isHold = true;
  _pressPosition = screen;
  if (engine::ui::RectTransform* bg = _ThumbBg.Get()) bg->GetTransform().SetPosition({screen.x, screen.y, 0.f});
  OnTouchStart.Emit();
}

void GameplayJoystick::Release() {
  _isHold = false;
  _heldByKeyboard = false;
  _axis = {};
  _thumbPosition = {};
  if (engine::ui::RectTransform* bg = _ThumbBg.Get()) bg->GetTransform().SetLocalPosition({});
  if (engine::ui::RectTransform* knob = _Thumb.Get()) knob->GetTransform().SetLocalPosition({});
  SetKnobIcon(_insideIcon);
  OnTouchUp.Emit();
}

void GameplayJoystick::PlaceKnob(engine::Vec2 offset) {
  if (offset.Length() > _radius) offset = offset.Normalized() * _radius;
  _thumbPosition = offset;
  if (engine::ui::RectTransform* knob = _Thumb.Get()) knob->GetTransform().SetLocalPosition({offset.x, offset.y, 0.f});
  _axis = offset / _radius;
  IsInside = offset.Length() < _insideRadius;
  SetKnobIcon(IsInside ? _insideIcon : _outsideIcon);
}

void GameplayJoystick::SetKnobIcon(const std::string& name) {
  engine::ui::Image* icon = _ThumbIcon.Get();
  if (!icon || name.empty()) return;
  if (engine::ui::SpritePtr sprite = engine::ui::FindUiSprite(engine::AssetStore::Current(), name)) {
    icon->SetSprite(std::move(sprite));
  }
}

void GameplayJoystick::UpdateKeyboard() {
  auto* keys = GetGameObject().GetEngine().GetSystem<engine::KeyboardStick>();
  if (!keys) return;
  if (_isHold && !_heldByKeyboard) return;  // a finger has the stick
  if (keys->Deflected()) {
    if (!_isHold) {
      _isHold = true;
      _heldByKeyboard = true;
      OnTouchStart.Emit();
    }
    // A walking key press stays inside the inner zone, a sprinting one reaches the rim.
    engine::Vec2 axis = keys->Axis();
    _axis = axis;
    _thumbPosition = axis * _radius;
    if (engine::ui::RectTransform* knob = _Thumb.Get()) {
      knob->GetTransform().SetLocalPosition({_thumbPosition.x, _thumbPosition.y, 0.f});
    }
    IsInside = !keys->Sprint();
    SetKnobIcon(IsInside ? _insideIcon : _outsideIcon);
  } else if (_heldByKeyboard) {
    Release();
  }
}

void GameplayJoystick::LateUpdate() {
  if (engine::ui::TouchService* touches = engine::ui::TouchService::Current()) {
    if (auto began = touches->BeganThisFrame(); began && (!_isHold || _heldByKeyboard)) {
      if (_heldByKeyboard) Release();
      _pointerId = began->Id;
      Hold(began->Position);
    }
    // A finger that took the stick outside its area never sends it an up; its lift releases it all the same.
    if (_isHold && !_heldByKeyboard) {
      const engine::ui::TouchService::Touch* t = touches->Find(_pointerId);
      auto* events = engine::ui::EventSystem::Current();
      const engine::ui::PointerEventData* p = events ? events->Pointer(_pointerId) : nullptr;
      bool pressedHere = p && p->Pressed && p->PointerPress.Get() == &GetGameObject();
      if ((!t || t->Lifted) && !pressedHere) Release();
    }
  }
  UpdateKeyboard();
  if (_axis.SqrLength() >= C_DEFLECTED_SQR) OnMove.Emit(_axis);
}

void GameplayJoystick::OnPointerEnter(engine::ui::PointerEventData& eventData) {
  eventData.PointerPress = &GetGameObject();
  eventData.PointerDrag = &GetGameObject();
  // A second finger (or the hovering mouse) must not take over the finger that holds the stick.
  if (!_isHold || _heldByKeyboard) _pointerId = eventData.PointerId;
  // A finger that arrives already dragging something else lets go of the stick.
  if (_isHold && eventData.PointerId == _pointerId && eventData.Pressed && !eventData.EligibleForClick) Release();
}

void GameplayJoystick::OnPointerDown(engine::ui::PointerEventData& eventData) {
  if (_heldByKeyboard) Release();
  if (!_isHold) {
    _pointerId = eventData.PointerId;
    Hold(eventData.Position);
  } else if (eventData.PointerId == _pointerId) {
    // The touch service took the stick for this finger a moment ago; the press is where the drag counts from.
    _pressPosition = eventData.PressPosition;
  }
  // Another finger while one holds the stick: ignored.
}

void GameplayJoystick::OnDrag(engine::ui::PointerEventData& eventData) {
  if (!_isHold || eventData.PointerId != _pointerId) return;
  engine::Vec2 delta = (eventData.Position - _pressPosition) / CanvasScale(GetGameObject());
  PlaceKnob(delta);
}

void GameplayJoystick::OnPointerUp(engine::ui::PointerEventData& eventData) {
  if (eventData.PointerId != _pointerId) return;
  if (_isHold) Release();
}

}  // namespace tolvek
