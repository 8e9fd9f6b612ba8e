/*
 * Frames the mask's opening with four plain rectangles so that the rest of the overlay is filled.
 * Awake creates them once as children and places them straight away. LateUpdate then measures the
 * mask's corners in the overlay's local space each frame, and sizes the rectangles to what is left
 * around that box.
 */
#include "game/level/GameIrisCover.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace tolvek {

void GameIrisCover::Awake() {
  static constexpr const char* kNames[] = {"CoverLeft", "CoverRight", "CoverBottom", "CoverTop"};
  for (size_t i = 0; i < _covers.size(); ++i) {
    engine::GameObject* go = engine::GameObject::Create(kNames[i]);
    go->GetTransform().SetParent(&GetTransform(), false);
    auto& rect = engine::ui::RectTransform::Of(*go);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // With the pivot at the lower left and the anchors at the centre, the anchored position is the
    // rectangle's lower-left corner, which is what place() in LateUpdate sets.
    rect.SetPivot({0.f, 0.f});
    auto* image = go->AddComponent<engine::ui::Image>();
    image->SetColor(_color);
    image->RaycastTarget = false;
    _covers[i] = engine::Weak<engine::ui::RectTransform>(&rect);
  }
  LateUpdate();
}

void GameIrisCover::LateUpdate() {
  engine::GameObject* maskObject = _mask ? &_mask->GetGameObject() : nullptr;
  auto* overlay = GetGameObject().GetComponent<engine::ui::RectTransform>();
  for (auto& cover : _covers) {
    if (!cover) return;
  }
  if (!maskObject || !overlay) return;
  // Switched off by its own scale: nothing shows, and a squashed rectangle has no local space to work in.
  if (GetTransform().LocalScale().x == 0.f) return;
  auto* mask = maskObject->GetComponent<engine::ui::RectTransform>();
  if (!mask) return;

  // Everything in the overlay's local units, relative to its pivot (where the covers' anchors sit, at its centre).
  engine::ui::Rect all = overlay->LocalRect();
  const float pad = std::max(all.width, all.height);  // reach past the screen's edges whatever the aspect
  engine::Vec2 lo{all.x - pad, all.y - pad}, hi{all.x + all.width + pad, all.y + all.height + pad};
  // Starts inside out, so the first corner replaces both bounds and the loop ends with the box
  // around all corners.
  engine::Vec2 holeLo = hi, holeHi = lo;
  for (const engine::Vec3& c : mask->WorldCorners()) {
    engine::Vec2 p = overlay->ScreenToLocal({c.x, c.y});
    holeLo = {std::min(holeLo.x, p.x), std::min(holeLo.y, p.y)};
    holeHi = {std::max(holeHi.x, p.x), std::max(holeHi.y, p.y)};
  }
  // Keeps lo <= holeLo <= holeHi <= hi even for a mask wholly outside the area, so no cover gets a
  // negative size.
  holeLo = {std::clamp(holeLo.x, lo.x, hi.x), std::clamp(holeLo.y, lo.y, hi.y)};
  holeHi = {std::clamp(holeHi.x, holeLo.x, hi.x), std::clamp(holeHi.y, holeLo.y, hi.y)};

  auto place = [](const engine::Weak<engine::ui::RectTransform>& r, engine::Vec2 min, engine::Vec2 max) {
    r->SetAnchoredPosition(min);
    r->SetSizeDelta({std::max(0.f, max.x - min.x), std::max(0.f, max.y - min.y)});
  };
  // Left and right take the full height, bottom and top only the strip between them, so the covers
  // never overlap. For a mask shrunk to the point (0, 0), left ends and right begins at x = 0, and
  // the other two have zero width.
  place(_covers[0], lo, {holeLo.x, hi.y});
  place(_covers[1], {holeHi.x, lo.y}, hi);
  place(_covers[2], {holeLo.x, lo.y}, {holeHi.x, holeLo.y});
  place(_covers[3], {holeLo.x, holeHi.y}, {holeHi.x, hi.y});
}

}  // namespace tolvek
