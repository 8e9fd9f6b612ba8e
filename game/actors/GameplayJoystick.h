#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"
#include "game/actors/OwnedEvent.h"

namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui

namespace tolvek {

// The floating on-screen stick. Its object is the touch area; the base (_ThumbBg) jumps to where a finger goes
// down, the knob (_Thumb) follows the drag up to the base's half width. While deflected it reports its axis every
// frame (OnMove), and IsInside tells a walk (knob within the inner zone) from a sprint. On desktop the keyboard
// (WASD or arrows, Shift to sprint) drives the same events when no finger holds the stick.
class GameplayJoystick : public engine::Component,
                         public engine::ui::IPointerEnterHandler,
                         public engine::ui::IPointerDownHandler,
                         public engine::ui::IDragHandler,
                         public engine::ui::IPointerUpHandler {
 public:
  static constexpr float C_DEFLECTED_SQR = 1e-10f;

  OwnedEvent<engine::Vec2> OnMove;
  OwnedEvent<> OnTouchStart;
  OwnedEvent<> OnTouchUp;

  bool IsInside = true;
  engine::Vec2 Axis() const { return _axis; }
  bool IsHold() const { return _isHold; }
  float Radius() const { return _radius; }

  // Full or no opacity; the stick keeps taking input either way.
  void Show();
  void Hide();

  void Start() override;
  // After the ordinary updates: a touch anywhere takes the stick; then the axis goes out while deflected.
  void LateUpdate() override;
  void OnPointerEnter(engine::ui::PointerEventData& eventData) override;
  void OnPointerDown(engine::ui::PointerEventData& eventData) override;
  void OnDrag(engine::ui::PointerEventData& eventData) override;
  void OnPointerUp(engine::ui::PointerEventData& eventData) override;

 private:
  friend void RegisterActorComponents();

  void Hold(engine::Vec2 screen);
  void Release();
  // The knob at `offset` (canvas units from the base's centre), held to the radius; axis and picture follow.
  void PlaceKnob(engine::Vec2 offset);
  void SetKnobIcon(const std::string& name);
  void UpdateKeyboard();

  engine::Weak<engine::ui::RectTransform> _ThumbBg;
  engine::Weak<engine::ui::RectTransform> _Thumb;
  std::string _insideIcon = "joystick_knob";
  std::string _outsideIcon = "joystick_knob_sprint";
  float _insideRadius = 60.f;
  engine::Weak<engine::ui::Image> _ThumbIcon;

  bool _isHold = false;
  bool _heldByKeyboard = false;
  engine::Vec2 _thumbPosition;
  float _radius = 100.f;
  engine::Vec2 _axis;
  int _pointerId = -1;
  engine::Vec2 _pressPosition;  // screen pixels where the holding finger went down
};

}  // namespace tolvek
