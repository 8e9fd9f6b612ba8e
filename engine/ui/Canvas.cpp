/*
 * Works out how a canvas maps to the screen and where it sorts. Size and scale questions go to the
 * outermost enabled canvas, found by walking up the parents, so nested canvases share the root's
 * settings. Sort order climbs only as far as the nearest canvas that decides it.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace engine::ui {

namespace {
// A disabled canvas counts as absent, so the walks pass through it.
const Canvas* EnabledCanvasOn(const Transform* t) {
  Canvas* c = t->GetGameObject().GetComponent<Canvas>();
  return c && c->Enabled() ? c : nullptr;
}
}  // namespace

bool Canvas::IsRootCanvas() const {
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
    if (EnabledCanvasOn(t)) return false;
  }
  return true;
}

const Canvas* Canvas::Outermost() const {
  const Canvas* root = this;
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
    if (const Canvas* c = EnabledCanvasOn(t)) root = c;
  }
  return root;
}

Canvas* Canvas::RootCanvas() { return const_cast<Canvas*>(Outermost()); }

Vec2 Canvas::ScreenSize() const {
  const Canvas* root = Outermost();
  return Screen::HasSize() ? Screen::Size() : root->ReferenceResolution;
}

float Canvas::ScaleFactor() const {
  const Canvas* root = Outermost();
  Vec2 screen = ScreenSize();
  Vec2 ref = root->ReferenceResolution;
  if (ref.x <= 0 || ref.y <= 0) return 1.f;
  if (root->MatchMode == ScreenMatchMode::Expand) return std::min(screen.x / ref.x, screen.y / ref.y);
  float logW = std::log2(screen.x / ref.x);
  float logH = std::log2(screen.y / ref.y);
  float match = std::clamp(root->MatchWidthOrHeight, 0.f, 1.f);
  // Blends in log space: a 2160x1920 screen against 1080x1920 has ratios 2 and 1, logs 1 and 0, so
  // a match of 0.5 gives 2^0.5, about 1.41. Expand would give 1.
  return std::exp2(logW + (logH - logW) * match);
}

Vec2 Canvas::CanvasSize() const { return ScreenSize() / ScaleFactor(); }

int Canvas::EffectiveSortOrder() const {
  if (IsRootCanvas() || OverrideSorting) return SortOrder;
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
    // Recursion lets the nearest enabled canvas above defer to its own parent in turn.
    if (const Canvas* c = EnabledCanvasOn(t)) return c->EffectiveSortOrder();
  }
  return SortOrder;
}

void Canvas::UpdateLayout() { Rect().SyncTree(); }

RectTransform& Canvas::Rect() { return RectTransform::Of(GetGameObject()); }

}  // namespace engine::ui
