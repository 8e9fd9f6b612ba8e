#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Graphic;

// A clickable control. A click (press and release over the button, without dragging something else in between)
// runs OnClick while the button is interactable: its own flag and every CanvasGroup above allow it. The colour
// tint transition multiplies the target graphic's colour by the colour of the current state, fading over
// FadeDuration seconds of real time (menus animate while the game clock stands still).
class Button : public Component,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
 public:
  enum class Transition { None, ColorTint };
  enum class State { Normal, Highlighted, Pressed, Disabled };
  struct ColorBlock {
    engine::Color Normal = engine::Color::White();
    engine::Color Highlighted{0.96f, 0.96f, 0.96f, 1.f};
    engine::Color Pressed{0.78f, 0.78f, 0.78f, 1.f};
    engine::Color Disabled{0.78f, 0.78f, 0.78f, 0.5f};
    float ColorMultiplier = 1.f;
    float FadeDuration = 0.1f;
  };

  bool Interactable = true;
  Transition TransitionMode = Transition::ColorTint;
  ColorBlock Colors;
  // The graphic the tint goes on; the object's own graphic when not set. Weak: it may sit on a child that a panel
  // destroys while the button lives on.
  Weak<Graphic> TargetGraphic;
  UiEvent OnClick;

  bool IsInteractable() const;
  State CurrentState() const;

  void Awake() override;
  void Update() override;
  void OnDisable() override;

  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;

 private:
  engine::Color StateColor(State s) const;
  // Moves the tint toward the state's colour; instantly when `instant`.
  void ApplyTint(bool instant, float dt);

  int _hovering = 0;  // pointers over the button
  int _pressing = 0;  // pointers holding it down
};

}  // namespace engine::ui
