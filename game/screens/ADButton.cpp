/*
 * Ties a button's input and look to the readiness of one advert placement. Awake subscribes and
 * starts grey, Start asks AdManager about an advert that became ready before the subscription, and
 * a click greys the button again.
 */
#include "game/screens/ADButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/core/EventManager.h"
#include "game/core/ImageExt.h"
#include "game/screens/AdManager.h"
#include "game/screens/AdResult.h"

namespace tolvek {

void ADButton::Awake() {
  engine::ui::Button::Awake();
  EventManager::AddListener(GameEvent::AdSomeoneReady, this, [this](const EventParams& p) {
    const AdResult* r = p.Get<AdResult>();
    if (r && r->resultCode == 0 && r->plancement.Name == _adPlacementId) SetLive(true);
  });
  OnClick.AddListener(this, [w = engine::Weak<ADButton>(this)] {
    // The screen's own click listener asks for the advert; this one only marks it spent.
    if (ADButton* b = w.Get()) b->SetLive(false);
  });
  SetLive(false);
}

void ADButton::Start() { SetLive(AdManager::Instance().IsReady(_adPlacementId)); }

// The event listener holds a plain this, so it must be gone before the button is.
void ADButton::OnDestroy() { EventManager::RemoveListener(GameEvent::AdSomeoneReady, this); }

void ADButton::SetLive(bool live) {
  _live = live;
  Interactable = live;
  engine::ui::Graphic* target = TargetGraphic.Get();
  auto* image = dynamic_cast<engine::ui::Image*>(target);
  // Falls back to the Image on this object when the target graphic is not one; with neither, only
  // the state changes.
  if (!image) image = GetComponent<engine::ui::Image>();
  if (!image) return;
  if (live) {
    ImageExt::SetDefaultMaterial(*image);
  } else {
    ImageExt::SetGrayMaterial(*image);
  }
}

}  // namespace tolvek
